/*
 * Builds a Scene from a JSON layout and refuses the file at the first problem, with a message that
 * says where it lies. loadLayout reads the bytes, parseLayout hands the text to parseJsonAsset,
 * and build does the work: it checks the layout's size and lists, notes every element's parent,
 * then adds the elements in file order. Each element's look is its style with its own changes laid
 * over it, read by parseLook. The small readers (field, number, choice, parseColor) throw
 * AssetProblem, so a value is checked before it reaches the scene.
 */
#include "platform/shared/scene/LayoutLoader.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ports/AssetError.h"
#include "platform/shared/files/AssetFile.h"
#include "platform/shared/files/JsonAsset.h"

namespace pads {
namespace {

using nlohmann::json;

Color parseColor(const json& v, const std::string& where) {
  if (!v.is_string()) throw AssetProblem{where + " is not a colour string"};
  const std::string s = v.get<std::string>();
  // Two hex digits at `at` as a byte. The digits are checked first because stoi alone would take
  // "+5" or " 5", and would read "1g" as 1. "#ff800040" gives 255, 128, 0 and alpha 64.
  auto hex = [&](size_t at) {
    const std::string part = s.substr(at, 2);
    if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      throw AssetProblem{where + " has a bad colour '" + s + "'"};
    return static_cast<uint8_t>(std::stoi(part, nullptr, 16));
  };
  // Must come before the calls to hex, which rely on two characters being there at each position.
  if (s.size() != 7 && s.size() != 9) throw AssetProblem{where + " has a bad colour '" + s + "'"};
  if (s[0] != '#') throw AssetProblem{where + " has a bad colour '" + s + "'"};
  return Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : uint8_t{255}};
}

template <typename T>
T field(const json& obj, const char* key, T fallback, const std::string& where) {
  // Only an absent key gives the fallback. A key that is present with null is a wrong type for the
  // types read here, and is refused.
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    throw AssetProblem{where + ": '" + key + "' has the wrong type"};
  }
}

// The largest extent a layout may have, in layout units, and how far an element may lie from
// it: far beyond any screen, and small enough that the renderer's pixel sizes stay in range.
constexpr double kMaxExtent = 16384;
// What drawing a layout may cost stays a bounded multiple of the window's pixels, whatever the
// file says: an element is at most as wide and tall as the layout, a look's stroke, radius,
// glow and text size at most its smaller side, the boxes of all shapes (glow included) cover
// at most kMaxShapeCover times its area, and it holds at most kMaxElements elements. The
// toy's own layouts stay well inside (about 600 elements, shapes covering 11 times the area).
constexpr size_t kMaxElements = 4096;
constexpr double kMaxShapeCover = 32;

// A number of `key` inside [low, high]; NaN and infinities are refused (a JSON number too
// large for a double reads as infinity).
double number(const json& obj, const char* key, double fallback, double low, double high,
              const std::string& where) {
  const auto value = field<double>(obj, key, fallback, where);
  // Written as a negated test because every comparison with NaN is false, so NaN ends up here too.
  // The fallback goes through the same test and must itself lie in the range when the key may be
  // absent.
  if (!(value >= low && value <= high)) {
    std::ostringstream range;
    range << low << " to " << high;
    throw AssetProblem{where + ": '" + key + "' must be a number from " + range.str()};
  }
  return value;
}
double extent(const json& obj, const char* key, double fallback, const std::string& where) {
  return number(obj, key, fallback, 0, kMaxExtent, where);
}

// Says what is wrong with the parent of element `name`, which is not laid out before it: it
// does not exist, its chain of parents comes back to itself, or it merely comes later.
std::string parentProblem(const std::string& name, const std::string& parent,
                          const std::unordered_map<std::string, std::string>& parents) {
  const std::string where = "element '" + name + "'";
  // Looked up among all the names in the file, not just those laid out so far, so a parent that
  // comes later is not reported as missing.
  if (!parents.contains(parent))
    return where + " names parent '" + parent + "', which the layout lacks";
  std::vector<std::string> chain = {name};
  for (auto at = parents.find(name); at != parents.end() && !at->second.empty();
       at = parents.find(at->second)) {
    // Worked out before the push, or the name would always be found. If a names b and b names a,
    // the chain grows to a, b, a and the message shows "a -> b -> a". Each step adds a new name or
    // returns, so the walk ends.
    const bool seen = std::find(chain.begin(), chain.end(), at->second) != chain.end();
    chain.push_back(at->second);
    if (seen) {
      std::string cycle;
      for (const std::string& link : chain) cycle += (cycle.empty() ? "" : " -> ") + link;
      return where + " is its own ancestor: " + cycle;
    }
  }
  return where + " names parent '" + parent + "', laid out after it (parents come first)";
}

// One of the named values of `key`; the first is the default when the key is absent.
template <typename T>
T choice(const json& obj, const char* key, const std::string& where,
         std::initializer_list<std::pair<const char*, T>> names) {
  // Takes the default from the first pair, so `names` must not be empty and its order matters. The
  // match is exact, upper and lower case included.
  const std::string name = field<std::string>(obj, key, names.begin()->first, where);
  for (const auto& [text, value] : names)
    if (name == text) return value;
  throw AssetProblem{where + " has an unknown " + key + " '" + name + "'"};
}

Look parseLook(const json& v, double maxExtent, const std::string& where) {
  // Hides the file's own extent() inside this function: sizes in a look are capped by maxExtent,
  // the layout's smaller side, and not by kMaxExtent.
  auto extent = [&](const json& obj, const char* key, double fallback, const std::string& at) {
    return number(obj, key, fallback, 0, maxExtent, at);
  };
  if (!v.is_object()) throw AssetProblem{where + " is not an object"};
  Look look;
  look.shape = choice<Look::Shape>(v, "shape", where,
                                   {{"none", Look::Shape::None},
                                    {"rect", Look::Shape::Rect},
                                    {"round", Look::Shape::RoundRect},
                                    {"ellipse", Look::Shape::Ellipse}});
  // An absent key leaves the colour Look starts with. The contains() test is needed, since v is
  // const and [] may not be used on a key it lacks.
  auto color = [&](const char* key, Color& out) {
    if (v.contains(key)) out = parseColor(v[key], where + "." + key);
  };
  color("fill", look.fill);
  color("fillBottom", look.fillBottom);
  color("stroke", look.stroke);
  color("glow", look.glow);
  color("textColor", look.textColor);
  color("selectedFill", look.selectedFill);
  look.strokeWidth = static_cast<float>(extent(v, "strokeWidth", 0, where));
  look.radius = static_cast<float>(extent(v, "radius", 0, where));
  look.glowRadius = static_cast<float>(extent(v, "glowRadius", 0, where));
  look.blend = choice<Look::Blend>(v, "blend", where,
                                   {{"normal", Look::Blend::Normal},
                                    {"add", Look::Blend::Add},
                                    {"multiply", Look::Blend::Multiply}});
  look.text = field<std::string>(v, "text", "", where);
  // The upper limit never drops below 14, or a layout with a side of 10 would be refused for the
  // default text size alone.
  look.textSize =
      static_cast<float>(number(v, "textSize", 14, 0, std::max(maxExtent, 14.0), where));
  look.bold = field<bool>(v, "bold", false, where);
  look.align = choice<Look::Align>(v, "align", where,
                                   {{"center", Look::Align::Center},
                                    {"left", Look::Align::Left},
                                    {"right", Look::Align::Right}});
  return look;
}

Layout build(const json& doc) {
  if (!doc.is_object()) throw AssetProblem{"the layout is not a JSON object"};
  // The fallback of 0 makes a missing width or height fail the check below.
  const double width = field<double>(doc, "width", 0, "layout");
  const double height = field<double>(doc, "height", 0, "layout");
  if (!(width > 0 && height > 0 && width <= kMaxExtent && height <= kMaxExtent))
    throw AssetProblem{"layout width and height must be positive, at most " +
                       std::to_string(static_cast<int>(kMaxExtent))};

  // Owns the scene from here on, so a throw further down also destroys what was built so far.
  Layout layout;
  layout.scene = std::make_unique<Scene>(width, height);
  if (doc.contains("background")) layout.background = parseColor(doc["background"], "background");
  // The fallback 0 lies outside the allowed range, so number() may be called only when the key is
  // there.
  if (doc.contains("fingertip"))
    layout.scene->setLayoutFingertip(number(doc, "fingertip", 0, 1, kMaxExtent, "layout"));

  const json styles = doc.value("styles", json::object());
  if (!styles.is_object()) throw AssetProblem{"'styles' is not an object"};
  const auto elements = doc.find("elements");
  if (elements == doc.end() || !elements->is_array())
    throw AssetProblem{"'elements' is not a list"};
  if (elements->size() > kMaxElements)
    throw AssetProblem{"the layout has " + std::to_string(elements->size()) +
                       " elements, at most " + std::to_string(kMaxElements)};
  double shapeCover = 0;

  // Every element's parent by name, to tell a missing parent from a cycle or a late one.
  std::unordered_map<std::string, std::string> parents;
  // A separate pass, because the message about a parent may depend on elements further down the
  // list. Entries without a proper name are skipped here and refused in the loop below.
  for (const json& e : *elements) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
    const auto parent = e.find("parent");
    parents.emplace(e["name"].get<std::string>(),
                    parent != e.end() && parent->is_string() ? parent->get<std::string>() : "");
  }

  Scene& scene = *layout.scene;
  for (const json& e : *elements) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
        e["name"].get_ref<const std::string&>().empty())
      throw AssetProblem{"an element has no name"};
    const std::string name = e["name"].get<std::string>();
    const std::string where = "element '" + name + "'";
    if (scene.find(name)) throw AssetProblem{where + " is named twice"};

    Element* parent = nullptr;
    const std::string parentName = field<std::string>(e, "parent", "", where);
    if (!parentName.empty()) {
      // Finds only elements added earlier. This is what keeps the tree free of cycles, and so lets
      // Element's walks up the parent chain end.
      parent = scene.find(parentName);
      if (!parent) throw AssetProblem{parentProblem(name, parentName, parents)};
    }
    if (!e.contains("kind")) throw AssetProblem{where + " has no kind"};
    const ElementKind kind = choice<ElementKind>(e, "kind", where,
                                                 {{"container", ElementKind::Container},
                                                  {"picture", ElementKind::Picture},
                                                  {"button", ElementKind::Button},
                                                  {"radio", ElementKind::Radio},
                                                  {"text", ElementKind::Text},
                                                  {"input", ElementKind::Input}});
    Element& el = scene.add(name, kind, parent);
    el.setX(number(e, "x", 0, -kMaxExtent, kMaxExtent, where));
    el.setY(number(e, "y", 0, -kMaxExtent, kMaxExtent, where));
    const double w = number(e, "w", 0, 0, width, where);
    el.setSize(w, number(e, "h", 0, 0, height, where));
    el.setVisible(field<bool>(e, "visible", true, where));
    el.setOpacity(number(e, "opacity", 1, 0, kMaxExtent, where));
    el.setLiveOpacity(field<bool>(e, "live", false, where));
    // Pictures and texts ignore the pointer unless the file says otherwise. This replaces the
    // constructor's default, which leaves only containers out.
    const bool takesInput =
        kind == ElementKind::Button || kind == ElementKind::Radio || kind == ElementKind::Input;
    el.setMouseEnabled(field<bool>(e, "input", takesInput, where));
    el.setButtonMode(field<bool>(e, "buttonMode", false, where));
    el.setGroup(field<std::string>(e, "group", "", where));
    el.setText(field<std::string>(e, "text", "", where));
    if (e.contains("touch")) {
      const json& touch = e["touch"];
      const std::string at = where + " touch";
      if (!touch.is_object()) throw AssetProblem{where + ": 'touch' has the wrong type"};
      el.setTouchArea(Rect{number(touch, "x", 0, -kMaxExtent, kMaxExtent, at),
                           number(touch, "y", 0, -kMaxExtent, kMaxExtent, at),
                           extent(touch, "w", 0, at), extent(touch, "h", 0, at)});
    }

    // A copy of the style, so that one element's changes do not reach others that use it. In a
    // merge patch null removes a key: a style with radius 8 under a look with radius null gives
    // radius 0.
    json look = json::object();
    const std::string style = field<std::string>(e, "style", "", where);
    if (!style.empty()) {
      if (!styles.contains(style))
        throw AssetProblem{where + " uses unknown style '" + style + "'"};
      look = styles[style];
    }
    if (e.contains("look")) look.merge_patch(e["look"]);
    el.setLook(parseLook(look, std::min(width, height), where + " look"));
    // Adds up the boxes drawn, hidden elements included, and refuses the element that passes the
    // limit. A 100 by 40 shape with glow 10 and stroke 4 has a margin of 12 and counts 124 * 64 =
    // 7936; a layout of 1000 by 500 allows 16,000,000.
    if (el.look().shape != Look::Shape::None) {
      const double margin = el.look().glowRadius + el.look().strokeWidth / 2.0;
      shapeCover += (el.width() + 2 * margin) * (el.height() + 2 * margin);
      if (shapeCover > kMaxShapeCover * width * height)
        throw AssetProblem{where + ": the shapes up to it cover more than " +
                           std::to_string(static_cast<int>(kMaxShapeCover)) +
                           " times the layout's area"};
    }
    // Comes after setGroup, since selecting deselects the others of the group. If the file marks
    // two of one group, the later one stays selected.
    if (field<bool>(e, "selected", false, where)) el.setSelected(true);
  }
  return layout;
}

}  // namespace

Layout parseLayout(std::string_view text, const std::filesystem::path& file) {
  return parseJsonAsset(text, file, build);
}

Layout loadLayout(const std::filesystem::path& file) {
  const std::optional<std::vector<std::byte>> bytes = readAssetFile(file);
  // Thrown as AssetError with the path, because this happens outside parseJsonAsset.
  if (!bytes) throw AssetError(file, "cannot open the layout file");
  return parseLayout(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                     file);
}

}  // namespace pads
