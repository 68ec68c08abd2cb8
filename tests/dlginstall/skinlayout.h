#pragma once
// Where the shipped skin puts the window's controls, in 100 % units of the client area
// (548 x 400). Tests scale them to the window's scale to click. Rows that centre their
// content around a text measured at run time (the licence row) are given with a
// nominal width: their centre lies inside the control at every scale (the window
// tests check that against the built window).
#include <windows.h>

namespace skin {

struct Place {
  const wchar_t* name;
  RECT rect;
  bool exact;  // the skin fixes the rectangle itself (within a pixel of rounding)
};

const SIZE kWindowSize = {548, 400};

// Start page.
const Place kBtnInstall = {L"BtnInstall", {166, 184, 382, 222}, true};
const Place kCheckLicence = {L"CheckLicence", {175, 234, 277, 250}, false};
const Place kBtnLicenceLink = {L"BtnLicenceLink", {277, 234, 373, 250}, false};
const Place kEditInstallPath = {L"EditInstallPath", {84, 288, 464, 320}, true};
const Place kBtnSelectPath = {L"BtnSelectPath", {426, 288, 464, 320}, true};
const Place kCheckDesktopLaunch = {L"CheckDesktopLaunch", {85, 338, 200, 354}, true};
const Place kCheckAutoStartup = {L"CheckAutoStartup", {250, 338, 375, 354}, true};
// Caption row, over every page.
const Place kMinBtn = {L"minbtn", {490, 10, 506, 26}, true};
const Place kBtnClose = {L"BtnClose", {518, 10, 534, 26}, true};
// Progress page.
const Place kProgressInstall = {L"ProgressInstall", {29, 338, 519, 344}, true};
const Place kLabelInstallValue = {L"LabelInstallValue", {219, 360, 329, 379}, true};
// Completion page.
const Place kBtnStart = {L"BtnStart", {166, 342, 382, 380}, true};

}  // namespace skin
