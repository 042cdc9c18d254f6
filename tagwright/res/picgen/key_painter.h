// Draws one 48x48 glossy round key and the disc mask all keys share.
#pragma once

#include <QImage>

#include "key_table.h"

namespace tagwright::picgen {

enum class KeyState { Normal, Hover, Pressed };

inline constexpr int kKeySize = 48;

QImage paint_key(const KeyLook& look, KeyState state);
QImage paint_key_mask();

}  // namespace tagwright::picgen
