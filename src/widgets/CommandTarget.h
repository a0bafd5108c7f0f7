#pragma once

// A window that takes commands from the main frame before the frame's own
// handlers (the viewer in viewer mode). User-interface thread.

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Whether this window handles `id` at all.
    virtual bool HandlesCommand(int id) const = 0;
    virtual bool IsCommandEnabled(int id) const = 0;
    virtual bool IsCommandChecked(int id) const {
        (void)id;
        return false;
    }
    virtual void OnCommand(int id) = 0;
};
