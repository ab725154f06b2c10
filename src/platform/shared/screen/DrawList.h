#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/shared/scene/Look.h"
#include "platform/shared/screen/DirtyRegion.h"
#include "platform/shared/screen/Letterbox.h"
#include "platform/shared/screen/PixelRect.h"
#include "platform/shared/screen/ShapeRaster.h"

namespace pads {

class Element;
class Scene;

// One thing to draw, in output pixels. Plain data, so that two frames compare with ==.
// A plain rectangle (a rect of one colour, no stroke, glow or gradient) that does not follow the
// sound is a Fill: one colour over whole pixels, no image (a skin over the whole screen).
struct DrawOp {
  enum class Kind : uint8_t { Shape, Text, Caret, Fill };
  Kind kind = Kind::Shape;
  Look::Blend blend = Look::Blend::Normal;
  // Shape: its image, whose pixels never change (other pixels are another image); Text: its
  // string (see DrawTarget).
  int id = 0;
  unsigned version = 0;  // Text: changes whenever the string does
  int order = 0;         // the element's place in the scene's drawing order
  // Every pixel it may touch. A shape's image fills exactly this; a caret or a fill is this
  // rectangle (a fill's edges rounded to whole pixels, at least one each way).
  PixelRect bounds;
  float alpha = 1;  // Shape: the opacity its image is drawn at (a multiplied one carries it)
  // Text: the box it is laid out in (lines centred vertically in it, each aligned by `align`),
  // its size in pixels (the em) and weight. Text, Caret and Fill: the colour, 0xRRGGBBAA, with
  // the element's opacity in its alpha; a multiplied Fill's is opaque, mixed towards white by
  // its alpha and opacity (so that multiplying by it is the whole blend).
  float x = 0, y = 0, width = 0, height = 0;
  int pixels = 0;
  bool bold = false;
  Look::Align align = Look::Align::Center;
  uint32_t color = 0;
  bool live = false;  // a shape whose opacity follows the sound (Element::liveOpacity)

  friend bool operator==(const DrawOp&, const DrawOp&) = default;
};

// A rectangle of the main surface to paint again, and how many of the main ops show in it: all
// of them, or, inside the rectangle of an element on a layer with ops over it, only the ops
// under that element (the ones over it are on the layers above it).
struct DrawArea {
  PixelRect rect;
  size_t ops = 0;  // the first `ops` of DrawList::ops()

  friend bool operator==(const DrawArea&, const DrawArea&) = default;
};

// A surface of its own over the main one: its ops, drawn in order into a transparent surface
// of `rect`'s size (each clipped to it, `rect`'s corner at the surface's origin), show over the
// main surface at `alpha`, blended by `blend`: Normal over it, Add added to it (each channel
// clamped at full), Multiply multiplied into it.
struct DrawLayer {
  int id = 0;  // the same layer from frame to frame has the same id
  PixelRect rect;
  float alpha = 1;
  Look::Blend blend = Look::Blend::Normal;
  // Its ops or rectangle differ from what the last frame that listed this id had (or the
  // output was repainted whole since): the surface is drawn again. Otherwise it is kept.
  bool changed = true;
  size_t first = 0, count = 0;  // its ops: DrawList::layerOps()[first, first + count)
};

// What a backend gives the draw list and gets from it: how wide its faces set a line, and each
// image or string as it changes, to keep for the ops that name it.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  // Width in pixels of one line of `text` at `pixels` (the em), bold or not.
  virtual float measure(std::string_view line, int pixels, bool bold) = 0;
  // Image `id` now holds `image.width` x `image.height` pixels (0xAARRGGBB, straight alpha);
  // `argb` is valid during the call only.
  virtual void shapeChanged(int id, const ShapeImage& image, const uint32_t* argb) = 0;
  // Image `id` is shown no more and will not be named again: its pixels can go.
  virtual void shapeGone(int id) = 0;
  virtual void textChanged(int id, std::string_view text) = 0;
};

// What the screen shows, as lists of drawing operations for every backend: the black bars,
// the layout's background, then every element shown on screen, parents first, by its look and
// opacity (shapes rasterized here by ShapeRaster, once for every element drawn with the same
// parameters, so a row of pads of one look and size shares one image, kept while one of them
// shows; plain rectangles as fills; labels set by the backend's faces; the caret of a focused
// input field after its text), with the rectangles that changed since the last frame. A
// backend replays it: it fills each area to paint with the background and draws,
// clipped to it, the ops of the area that meet it, in order; then it shows the layers over the
// main surface, in order. A frame where nothing changed damages nothing.
//
// Layers. A live element (Element::liveOpacity) that is a shape without a label, blended
// normally or added, leaves the main surface for layers when that is exact:
// - when no later op meets it but ones on layers of this kind, it is a layer of its own at its
//   opacity, above everything else (the level meters);
// - otherwise its rectangle R is cut out of the main surface above it: there the main surface
//   shows only the ops under it, the element is a layer of its own at its opacity over them,
//   and the ops over it within R follow as layers at full opacity, one overlay per run of ops of
//   one blend (at most kOverlays), so that the compositing sees every add and multiply in its place
//   (a lit layer under its pad's glow, number and tag); such a live element within R that is
//   no layer of its own yet is an overlay of its own, at its opacity (a meter under a skin). Its R
//   may meet no other such R.
// Elsewhere it stays among the main ops (and where setLayers() says so). An opacity of 0 keeps
// its layer (shown at 0), so a frame where only live opacities change damages nothing and draws
// no layer again; one that has shown nothing for kQuietMs, or has shown nothing since it was
// shown, is quiet: it leaves the layers, with the overlays over it, and lets go of its image until
// it shows again (the lit layers of the pads that do not play, as the volume view opens over
// them: fewer images and layers, at the cost of drawing a pad's rectangle when it goes quiet or
// lights up).
// App thread. A steady frame reuses its lists and allocates nothing of its own.
class DrawList {
 public:
  // Line height and ascent of the faces, in ems.
  static constexpr float kLineHeight = 1.164f;
  static constexpr float kAscent = 0.928f;
  static constexpr int64_t kCaretBlinkMs = 530;

  // Lists the frame of `scene` at `nowMs` (the caret blinks by it), the layout mapped to output
  // pixels by `view`. `between` runs after each piece of rasterizing work (a few thousand
  // pixels), so that a large redraw can let the caller's timers run. Returns whether anything
  // changed.
  bool update(const Scene& scene, Color background, const Letterbox& view, const Element* focused,
              int64_t nowMs, DrawTarget& target, const std::function<void()>& between = {});
  // The next frame is repainted whole (the output lost its pixels), its layers too.
  void invalidate() { whole_ = true; }
  // The element whose label string `id` is, if any. A search: for messages, not for frames.
  const Element* textElement(int id) const;
  // Which live elements go on layers: None (every op is a main op); Top, those over everything
  // only, for a backend that shows a layer by drawing its pixels (a cutout costs it about what
  // drawing its rectangle again does); All (the default), cutouts too, for one whose compositor
  // shows layers at no cost to it.
  enum class Layers { None, Top, All };
  void setLayers(Layers layers) {
    layerMode_ = layers;
    whole_ = true;
  }
  // Overlays: runs of ops over a layered element that may follow it as layers of their own: enough
  // for a lit pad's glow, labels, meter, slider with its lit ring, and a skin over them all.
  static constexpr int kOverlays = 7;
  // How long a live element shows nothing before it leaves the layers: longer than the quiet
  // between two beats of a loop.
  static constexpr int64_t kQuietMs = 1000;
  // The target lost its images and strings: the next frame hands them over again, under new
  // ids, and is repainted whole.
  void forgetImages();

  // The main surface's ops: every op but those on layers.
  const std::vector<DrawOp>& ops() const { return ops_; }
  // What changed on the main surface: when whole(), the output is cleared to black first and
  // damage() is the stage; otherwise damage() holds the rectangles that changed, within the
  // stage (an op over a cutout's element that lies inside the cutout shows on layers alone, so it
  // changes nothing there). areas() is the same pixels cutout to say which ops each part shows.
  bool whole() const { return repaintWhole_; }
  const std::vector<PixelRect>& damage() const { return damage_.rects(); }
  const std::vector<DrawArea>& areas() const { return areas_; }
  // The layers over the main surface, bottom first, and their ops.
  const std::vector<DrawLayer>& layers() const { return layers_; }
  const std::vector<DrawOp>& layerOps() const { return layerOps_; }
  // The output's size, and the pixels the layout covers (the rest are black bars).
  int width() const { return width_; }
  int height() const { return height_; }
  const PixelRect& stage() const { return stage_; }
  Color background() const { return background_; }

 private:
  // A rasterized image, one for every element whose shape has the same parameters (the knobs
  // and lanes of the volume view are each one shape at one size).
  struct Shape {
    int id = 0;
    ShapeParams params;
    ShapeImage image;
    int users = 0;  // elements that show it or keep it as their spare
  };
  struct ParamsHash {
    size_t operator()(const ShapeParams& params) const;
  };
  // An element's image where it is, and the one it had where it last was within a pixel: a
  // shape that moves back and forth between two such places (a stuttering knob) is rasterized
  // once at each. An element
  // that a frame left out lets go of both, so what is hidden (the intro, an ad, a closed panel)
  // keeps no pixels.
  struct Shapes {
    Shape* shown = nullptr;
    Shape* spare = nullptr;
    uint64_t frame = 0;  // the last frame that drew it
  };
  struct Text {
    int id = 0;
    std::string text;
    unsigned version = 0;
    // The widest line, as last measured, and what it was measured at.
    float width = 0;
    int measuredPixels = 0;
    bool measuredBold = false;
  };

  void describe(const Element& element, int order, const Letterbox& view, bool caret,
                DrawTarget& target, const std::function<void()>& between);
  const Shape& shape(const Element& element, float x, float y, float width, float height,
                     float scale, DrawTarget& target, const std::function<void()>& between);
  // The image of `params`, rasterized if no element has it yet; one more user.
  Shape& acquire(const ShapeParams& params, DrawTarget& target,
                 const std::function<void()>& between);
  // One user fewer: the image goes with its last.
  void release(Shape* shape, DrawTarget& target);
  Text& text(const Element& element, const std::string& text, DrawTarget& target);
  // A layered element with ops over it: R, and the key of its op.
  struct Cutout {
    PixelRect rect;
    int key = 0;
    size_t at = 0;     // its op in all_
    size_t below = 0;  // main ops under it
    friend bool operator==(const Cutout& a, const Cutout& b) {
      return a.rect == b.rect && a.key == b.key;
    }
  };
  // What a layer last drew, by id.
  struct Drawn {
    PixelRect rect;
    Look::Blend blend = Look::Blend::Normal;
    std::vector<DrawOp> ops;
  };

  // Places this frame's ops on the main surface and the layers (see the class comment).
  void placeLayers();
  // Notes which live shapes show nothing for a while; true where that changed since the last.
  bool noteQuiet();
  // A frame where only live opacities changed: the last frame's places, at the new opacities.
  void keepPlaces();
  // Which ops may leave the main surface for a layer, and which show nothing at all.
  void markCandidates();
  // Candidates that nothing but other tops meets: layers of their own over everything.
  void findTops();
  // Candidates with ops over them whose rectangle can be cut out of the main surface.
  void findCutouts();
  // The main ops, and how many lie under each cutout.
  void listMainOps();
  // The layers: each cutout's element and the overlays over it, then the tops.
  void listLayers();
  // Whether live op `op` has shown nothing for kQuietMs (see quietSince_).
  bool quiet(const DrawOp& op) const;
  // Adds the layer of layerOps_ from `first` on; `element`: the op of all_ whose opacity it
  // shows, if any.
  void addLayer(int id, const PixelRect& rect, float alpha, Look::Blend blend, size_t first,
                size_t element);
  static constexpr size_t kNoElement = ~size_t{0};
  void findDamage();
  void findAreas();
  bool layersMoved() const;

  std::unordered_map<ShapeParams, Shape, ParamsHash> images_;  // nodes: a Shape* stays valid
  std::unordered_map<const Element*, Shapes> shapes_;
  uint64_t frame_ = 0;
  std::unordered_map<const Element*, Text> texts_;
  int nextId_ = 1;
  std::vector<uint32_t> argb_;  // scratch for rasterizing
  uint64_t rasterized_ = 0;     // pixels since `between` last ran

  std::vector<DrawOp> all_, lastAll_;  // this frame's ops before placing, and the last's
  std::vector<DrawOp> ops_, next_;     // the main ops shown, and this frame's
  std::vector<uint8_t> placement_;     // per op of all_: how it was placed (see placeLayers())
  std::vector<Cutout> cutouts_, lastCutouts_;
  std::vector<DrawLayer> layers_, lastLayers_;
  std::vector<size_t> layerElement_;  // per layer: see addLayer
  std::vector<DrawOp> layerOps_;
  std::unordered_map<int, Drawn> drawn_;
  std::vector<DrawArea> areas_;
  std::vector<PixelRect> pieces_, rest_;  // scratch for cutting areas
  Layers layerMode_ = Layers::All;
  // Per element in the drawing order: since when its live shape has shown nothing (kNever while
  // it shows; kLongAgo while it is not listed, so that one shown at 0 is quiet at once), and
  // whether the last placeLayers() took it as quiet.
  static constexpr int64_t kNever = INT64_MIN;
  static constexpr int64_t kLongAgo = INT64_MIN / 2;
  std::vector<int64_t> quietSince_;
  std::vector<uint8_t> quietAtPlacing_;
  int64_t now_ = 0;
  DirtyRegion damage_;
  bool whole_ = true;  // the next frame repaints everything
  bool repaintWhole_ = false;
  Letterbox view_;
  Color background_;
  std::vector<const Element*> order_;  // the drawing order the ops follow
  int width_ = 0, height_ = 0;
  PixelRect stage_;
};

}  // namespace pads
