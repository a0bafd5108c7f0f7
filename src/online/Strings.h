/*
 * Holds the fixed message texts of the online subsystem, each paired with the numeric string id it
 * is known by, though a few have no id. Some are printf formats whose placeholders the caller
 * fills, and one is meant to be followed by a separate sample text.
 */
#pragma once

// Fixed texts of the online subsystem's messages, with their string ids.

namespace online {

// String 141.
constexpr int kStringNewVersion = 141;
// A printf format: its single %s takes the list of improvements, set apart by blank lines before
// and after.
constexpr const char* kNewVersionMessage =
    "There is a new version avaliable.\n\nThis version contains the following "
    "improvements:\n%s\n\nWould you like to upgrade?";

// A caption text with no string id of its own.
constexpr const char* kErrorMessage = "Error";

// ---- The online photo service's result messages (shown by the protocol) ----

constexpr int kStringMaintenance = 310;
// The result messages run from id 310 to 322, one per text; each "\n\n" inside a text starts a new
// paragraph.
constexpr const char* kMaintenanceMessage =
    "The Orvanta Community is down for maintenance at the moment.\n\nWe will restore service "
    "shortly.";

constexpr int kStringInvitationRequired = 311;
constexpr const char* kInvitationRequiredMessage =
    "The Orvanta Community currently requires an to create an account.\n\nYou can request one on "
    "the Orvanta website.";

constexpr int kStringEmailExists = 312;
constexpr const char* kEmailExistsMessage =
    "The email address entered already exists in the Orvanta Community.  A unique email address "
    "is needed to create an account.";

constexpr int kStringEmailUnknown = 313;
constexpr const char* kEmailUnknownMessage =
    "The email address entered does not exist in the Orvanta Community.\n\nWe encourage you to "
    "create your own Free account!";

constexpr int kStringEmailUnverified = 314;
constexpr const char* kEmailUnverifiedMessage =
    "The email address entered has not been verified in the Orvanta Community yet.\n\nPlease "
    "check your email; you will receive verification instructions shortly.";

// Followed by the sample address.
constexpr int kStringEmailInvalid = 315;
// Ends with a blank line, so kSampleEmailAddress, appended after it, stands on a line of its own.
constexpr const char* kEmailInvalidMessage =
    "The email address entered is not valid.  A properly formatted email address looks something "
    "like this:\n\n";
constexpr const char* kSampleEmailAddress = "yourname@example.com";

constexpr int kStringPasswordInvalid = 316;
constexpr const char* kPasswordInvalidMessage =
    "The password entered is not valid.\n\nThe Orvanta Community requres that passwords be 6 "
    "characters long and contain no spaces.";

constexpr int kStringPasswordIncorrect = 317;
constexpr const char* kPasswordIncorrectMessage =
    "The password entered is incorrect.  Please try signing in again.";

constexpr int kStringPasswordsDiffer = 318;
constexpr const char* kPasswordsDifferMessage =
    "The passwords entered do not match.  Please re-enter them.";

constexpr int kStringAccountNameInvalid = 319;
constexpr const char* kAccountNameInvalidMessage =
    "The account name entered is invalid.\n\nThe Orvanta Community requires that account names "
    "contain only letters, numbers, dashes and underscores - and be at least 3 characters long.";

constexpr int kStringAccountNameExists = 320;
constexpr const char* kAccountNameExistsMessage =
    "The account name entered already exists in the Orvanta Community.  Please select a "
    "different account name.";

constexpr int kStringOutdatedVersion = 321;
constexpr const char* kOutdatedVersionMessage =
    "The version of the Orvanta Browser that you are using is outdated.  You cannot synchronize "
    "to the Orvanta Community website without a newer version.";

constexpr int kStringQuotaWarning = 322;
// Four paragraphs; the last asks for a click on "Ok", and the text keeps its trailing space.
constexpr const char* kQuotaWarningMessage =
    "You are approaching or have already reached the photo upload limit for your Orvanta "
    "account.\n\nOrvanta will sync what is currently allowed, but some new photos may not be "
    "uploaded until you unpublish some other photos.\n\nClick \"Ok\" to learn how you can "
    "increase the photo upload limit. ";

// ---- The sync wizard ----

constexpr int kStringSynchronized = 146;
// Ends in two newlines, so any text added after it follows a blank line.
constexpr const char* kSynchronizedText = "Your images are now synchronized!\n\n";

constexpr int kStringNoAccountCreation = 147;
// Tells the user that clicking OK leads to the sign-up page.
constexpr const char* kNoAccountCreationMessage =
    "You cannot currently create user accounts from the Orvanta browser.\n\nTo be redirected to "
    "the Orvanta signup webpage, please click OK.";

// ---- Ordering prints online ----

// Shown by the order-prints command when no picture is selected.
constexpr int kStringSelectImages = 130;
constexpr const char* kSelectImagesMessage = "Please select images for printing.";
constexpr int kStringAppName = 140;
// The short program name, id 140; kProgramName, id 128, is the longer one used in page captions.
constexpr const char* kAppName = "Orvanta";

constexpr int kStringWizardCaption = 148;
constexpr const char* kPrintWizardCaption = "Orvanta Photo Manager - Order Prints";
// String 128: what a page's "Caption" call puts before " - " and its text.
constexpr int kStringProgramName = 128;
constexpr const char* kProgramName = "Orvanta Photo Manager";

constexpr int kStringSelectProvider = 149;
constexpr const char* kSelectProviderTitle = "Select a printing company";
constexpr int kStringSelectProviderHint = 150;
constexpr const char* kSelectProviderSubtitle =
    "Choose a service provider and then click the \"Next\" button";
constexpr int kStringDownloading = 151;
constexpr const char* kDownloadingTitle = "Downloading information from the Internet";
constexpr int kStringSendingFile = 152;
// A printf format with two %d: the number of the file being sent, then the total, e.g. "Sending
// file 3 of 10".
constexpr const char* kSendingFileFormat = "Sending file %d of %d";

// The texts of the waiting page (dialog 328).
constexpr const char* kDownloadWaitText =
    "Please wait while we download information from the printing company.";
// Like kDownloadWaitText, this has no string id of its own.
constexpr const char* kDownloadSpeedText =
    "This may take a few minutes depending on the connection speed.";

} // namespace online
