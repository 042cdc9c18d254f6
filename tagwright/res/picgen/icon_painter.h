// The program icon and the two tab icons.
#pragma once

#include <QImage>

namespace tagwright::picgen {

QImage paint_program_icon(int size);  // a reader sending to a tag
QImage paint_reader_icon();           // 16x16: a reader with its waves
QImage paint_tag_icon();              // 16x16: a tag with its antenna

}  // namespace tagwright::picgen
