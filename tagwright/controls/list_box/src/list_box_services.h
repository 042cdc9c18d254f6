// What the log list needs from outside the widget: the clipboard.
#pragma once

class QString;

namespace tagwright::controls {

// Replaces the clipboard's contents with plain text; dropped silently when
// the clipboard is not available.
void put_clipboard_text(const QString& text);

}  // namespace tagwright::controls
