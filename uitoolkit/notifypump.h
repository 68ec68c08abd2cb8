#pragma once
// Notifications dispatched through a table from (type, control name) to a member
// handler. A derived window builds its table once (a static object may do so before
// the entry point) and returns it from GetMessageMap.
#include <string>
#include <vector>

#include "uitoolkit/uidefs.h"

class CNotifyPump {
 public:
  typedef void (CNotifyPump::*Handler)(TNotifyUI&);

  class NotifyMap {
   public:
    // An empty name matches any control. T derives from CNotifyPump.
    template <class T>
    NotifyMap& Add(const wchar_t* type, const wchar_t* name, void (T::*handler)(TNotifyUI&)) {
      m_entries.push_back(Entry{type ? type : L"", name ? name : L"", static_cast<Handler>(handler)});
      return *this;
    }
    // The first entry, in insertion order, for the type and the control name.
    Handler Find(const std::wstring& type, const std::wstring& name) const;
    size_t GetCount() const { return m_entries.size(); }

   private:
    struct Entry {
      std::wstring type;
      std::wstring name;
      Handler handler;
    };
    std::vector<Entry> m_entries;
  };

  virtual ~CNotifyPump() = default;

  // Runs the handler of GetMessageMap that matches, else that of GetBaseMessageMap.
  // True when one ran.
  bool LoopDispatch(TNotifyUI& msg);

  // The derived window's table (none by default).
  virtual const NotifyMap* GetMessageMap() const { return nullptr; }

 protected:
  // The table searched when the derived one has no match (the base window's own).
  virtual const NotifyMap* GetBaseMessageMap() const { return nullptr; }
};
