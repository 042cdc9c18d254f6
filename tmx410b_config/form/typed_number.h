// Numbers the operator types into the window go through the one checked
// parser of the frame library: a value outside its field's range is refused
// with the field's name, in a message box, and nothing is sent.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "tmx/frame/number_field.h"

class QWidget;

// The number, or nothing after the refusal was shown. A text that is no
// number at all gives the field's fall-back where it has one.
std::optional<int64_t> typed_number(QWidget* owner, const tmx::NumberField& field,
                                    const QString& text);
