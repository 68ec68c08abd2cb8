#include "uitoolkit/notifypump.h"

#include "uitoolkit/controlui.h"

CNotifyPump::Handler CNotifyPump::NotifyMap::Find(const std::wstring& type, const std::wstring& name) const {
  for (const Entry& entry : m_entries) {
    if (entry.type == type && (entry.name.empty() || entry.name == name)) return entry.handler;
  }
  return nullptr;
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  std::wstring name = msg.pSender ? msg.pSender->GetName() : std::wstring();
  for (const NotifyMap* map : {GetMessageMap(), GetBaseMessageMap()}) {
    if (!map) continue;
    if (Handler handler = map->Find(msg.sType, name)) {
      (this->*handler)(msg);
      return true;
    }
  }
  return false;
}
