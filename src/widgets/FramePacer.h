#pragma once

// At most one repaint per display frame for input that comes faster than
// the screen shows it (a spun wheel, a held arrow key): the first change
// after a quiet frame is shown at once; changes within the same frame wait
// for the next frame, where they are shown together, the latest state only.
// Plain C++ over a clock the caller passes in; user-interface thread.

namespace widgets {

class FramePacer {
public:
    explicit FramePacer(double frameMs = 1000.0 / 60.0) : m_frameMs(frameMs) {}

    void SetFrameInterval(double frameMs) { m_frameMs = frameMs > 1.0 ? frameMs : 1.0; }
    double FrameInterval() const { return m_frameMs; }

    // A change at `nowMs`. True: show it now (the caller then calls Shown).
    // False: it waits; the caller shows everything waiting at DueAt().
    bool Request(double nowMs) {
        if (m_pending) {
            return false;
        }
        if (!m_shownOnce || nowMs - m_lastShown >= m_frameMs) {
            return true;
        }
        m_pending = true;
        return false;
    }
    bool Pending() const { return m_pending; }
    double DueAt() const { return m_lastShown + m_frameMs; }
    // The changes so far are on screen.
    void Shown(double nowMs) {
        m_pending = false;
        m_shownOnce = true;
        m_lastShown = nowMs;
    }

private:
    double m_frameMs;
    double m_lastShown = 0;
    bool m_shownOnce = false;
    bool m_pending = false;
};

} // namespace widgets
