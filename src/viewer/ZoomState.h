#pragma once

// ZoomState: where the viewer draws its picture. It holds the zoom mode
// and factor, the scaled picture's rectangle and the scroll offsets, and
// answers every fit, zoom, scroll and pan step with the arithmetic the
// picture area follows. Plain C++, no window: the viewer hands it client
// and picture sizes and draws what it says. One thread (the viewer's).

namespace viewer {

enum class ZoomMode { Fit = 0, Fullsize = 1, Custom = 2 };

// A rectangle in view coordinates; right and bottom are exclusive.
struct ViewRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

class ZoomState {
public:
    static constexpr float kMaxFactor = 20.0f; // Zoom In only below this
    static constexpr float kMinFactor = 0.05f; // Zoom Out only above, never below
    static constexpr int kTopMargin = 5;       // taken off the client area's top
    static constexpr int kBottomMargin = 2;    // and off its bottom
    static constexpr int kScrollStep = 10;     // pixels per scrolling command

    // The view area for a client area, and the fit scale of a picture in
    // it: the smaller of the two ratios, never above 1.
    static ViewRect AreaFor(int clientWidth, int clientHeight);
    static double FitScale(const ViewRect& area, int pictureWidth, int pictureHeight);
    // What Zoom In adds to (and Zoom Out takes from) a factor.
    static float ZoomStep(float factor);
    // The centring offset of one axis (integer division, truncating).
    static int CentreOffset(int scaled, int area) { return (scaled - area) / 2 + 1; }

    // Every resize, load, navigation, zoom and edit ends here. A picture
    // size of 0 (not known yet) leaves an empty image rectangle.
    void Recompute(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);
    // Back to Fit with factor 1 (a new picture).
    void ResetToFit();

    ZoomMode Mode() const { return m_mode; }
    float Factor() const { return m_factor; }
    double Scale() const { return m_scale; }
    double FitScale() const { return m_fit; }
    const ViewRect& Area() const { return m_area; }
    // The scaled picture before scrolling, and where it shows on screen.
    const ViewRect& ImageRect() const { return m_image; }
    ViewRect ScreenRect() const;
    int OffsetX() const { return m_offsetX; }
    int OffsetY() const { return m_offsetY; }
    bool HasPicture() const { return !m_image.IsEmpty(); }
    // The scaled picture is larger than the area in either direction.
    bool ExtendsPastArea() const;

    // The command rules.
    bool CanZoomIn() const { return m_factor < kMaxFactor; }
    bool CanZoomOut() const { return m_factor > kMinFactor; }

    // The commands; each returns whether anything moved.
    bool ZoomIn();
    bool ZoomOut();
    bool Fullsize();
    bool ZoomToFit();
    bool ScrollLeft();
    bool ScrollRight();
    bool ScrollUp();
    bool ScrollDown();
    // A panning mouse move: (last position - new position).
    bool Pan(int dx, int dy);

private:
    void ApplyScale();
    void KeepOffsetsInside();
    void ZoomTo(float factor);

    ZoomMode m_mode = ZoomMode::Fit;
    float m_factor = 1.0f;
    double m_fit = 1.0;
    double m_scale = 1.0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    ViewRect m_area;
    ViewRect m_image;
    int m_offsetX = 0;
    int m_offsetY = 0;
};

// The preview window's fit: the picture fitted into the client area less 5
// pixels at the top and 2 at the bottom (never enlarged), and the
// rectangle where it is drawn, centred by the window's own offsets.
ViewRect PreviewPlacement(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);

} // namespace viewer
