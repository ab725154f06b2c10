/*
 * Each promotion button's click is turned into a store address, built at the time of the click,
 * and handed to the system services.
 */
#include "shell/Promotions.h"

#include "platform/ports/SystemServices.h"
#include "platform/shared/scene/Scene.h"

namespace pads {

Promotions::Promotions(Scene& scene, SystemServices& system, const Addresses& addresses)
    : system_(system),
      addresses_(addresses),
      promoter_(scene.require("promoter")),
      promoter2_(scene.require("promoter2")) {}

// Kept apart from setupPromoPanel because promoter2 is not tied to the promotion panel; the two
// connections do not depend on each other.
void Promotions::connectPromoter2() {
  promoter2_.connect(PointerEvent::Click, "openpromo2", [this] { openpromo2(); });
}

void Promotions::setupPromoPanel() {
  promoter_.connect(PointerEvent::Click, "openpromo", [this] { openpromo(); });
}

void Promotions::openpromo() {
  system_.openAddress(addresses_.promo(), true);
}

void Promotions::openpromo2() {
  system_.openAddress(addresses_.promo2(), true);
}

}  // namespace pads
