#pragma once

// Dialog and control ids of the print ordering wizard (COnlinePrintWizard).

namespace online::ui {

// Pages (dialog templates).
inline constexpr int kIddProviderList = 106;     // COPWProviderList
inline constexpr int kIddMainHtmlPage = 329;     // COPWMainHtmlPage
inline constexpr int kIddDownloadProgress = 328; // COPWDownloadProgress
inline constexpr int kIddUploadProgress = 330;   // COPWUploadProgress

inline constexpr int kProviderListView = 1073;
inline constexpr int kDownloadBar = 1074;
inline constexpr int kUploadBar = 1075;
inline constexpr int kUploadFileName = 1076;
inline constexpr int kUploadCounter = 1077;
inline constexpr int kUploadThumbnail = 1078;

// The wizard's buttons.
inline constexpr int kWizardBack = 12323;
inline constexpr int kWizardNext = 12324;
inline constexpr int kWizardFinish = 12325;
inline constexpr int kWizardCancel = 2;

} // namespace online::ui
