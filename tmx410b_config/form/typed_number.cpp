#include "typed_number.h"

#include "gui/services.h"
#include "tmx/frame/model.h"

std::optional<int64_t> typed_number(QWidget* owner, const tmx::NumberField& field,
                                    const QString& text) {
    const tmx::NumberResult r = tmx::parse_number(field, text.toStdString());
    if (r.ok()) return r.value;
    gui::services().message_box(owner, QString::fromLatin1(tmx::kTitle),
                                QString::fromStdString(r.error) + '.', gui::MessageIcon::Warning);
    return std::nullopt;
}
