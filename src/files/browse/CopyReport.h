#pragma once

// What the copy job did with the files it was given, for the window it
// reports to. The browse manager keeps the report of the last copy job; it
// is read and written under the listing lock and is complete once the job
// posted 1124 (or saw its quit flag).

#include <string>
#include <vector>

struct CopyFailure {
    enum Kind {
        CannotRead,      // the source could not be read (the rest went on)
        CannotWrite,     // the destination refused the file (the rest went on)
        DestinationFull, // no room left on the destination's disk (the job stopped)
        SourceGone,      // the source's folder is gone: its device was removed (the job stopped)
        NotRemoved,      // moved: the file is in the destination but stays at the source too
    };

    std::string source;
    Kind kind = CannotRead;
    int errorNumber = 0;
};

struct CopyReport {
    int total = 0;   // files given
    int handled = 0; // files done with, placed or failed
    int placed = 0;  // files now in the destination: copied, moved, or found there already
    int renamed = 0; // of those, given a "- Copy" name because a different file had the name
    // The destination filled up or the source went: the files after the
    // failing one were not tried.
    bool stoppedEarly = false;
    std::vector<CopyFailure> failures;
};
