// The RMC page's background: a white panel with a double grey frame.
#pragma once

#include <QImage>

namespace tagwright::picgen {

inline constexpr int kPanelWidth = 480;
inline constexpr int kPanelHeight = 455;

QImage paint_panel();

}  // namespace tagwright::picgen
