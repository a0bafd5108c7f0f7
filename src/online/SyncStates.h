#pragma once

// The states a synchronisation reports to its window (the wParam of
// WM_SYNCSTATE), and the text the sync wizard shows for each.

namespace online {

constexpr int kSyncCancelled = 1;
constexpr int kSyncError = 2;
constexpr int kSyncStarting = 3;
constexpr int kSyncFinishing = 4; // the run succeeded
constexpr int kSyncRetrieving = 5;
constexpr int kSyncSendingAlbums = 6;
constexpr int kSyncUploading = 7; // file progress follows

// The text for a state; "" for the upload state, which clears the texts.
inline const char* SyncStateText(int state) {
    switch (state) {
    case kSyncCancelled:
        return "Sync Cancelled.";
    case kSyncError:
        return "Error occurred.";
    case kSyncStarting:
        return "Starting up...";
    case kSyncFinishing:
        return "Finishing up...";
    case kSyncRetrieving:
        return "Retrieving server info...";
    case kSyncSendingAlbums:
        return "Sending album info...";
    default:
        return "";
    }
}

} // namespace online
