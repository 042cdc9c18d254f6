// The remote-control keys of the RMC page: colour, label and the three
// bitmap numbers each key is drawn in. The picture generator reads only this.
#pragma once

#include <QColor>
#include <array>

namespace tagwright::picgen {

struct KeyLook {
    const char* label;
    QColor body;  // the key's colour at full brightness
    int normal_id;
    int pressed_id;
    int hover_id;
    QColor label_normal;
    QColor label_hover;
    QColor label_pressed;
};

inline const QColor kPale{236, 232, 214};
inline const QColor kWhite{255, 255, 255};
inline const QColor kDark{48, 16, 16};
inline const QColor kYellow{255, 226, 40};
inline const QColor kBlueLabel{24, 64, 210};
inline const QColor kGreenLabel{40, 220, 70};

inline const QColor kMagenta{204, 40, 176};
inline const QColor kRed{214, 34, 30};
inline const QColor kGrey{128, 130, 138};
inline const QColor kGreen{34, 158, 54};
inline const QColor kBlue{34, 86, 206};

inline const std::array<KeyLook, 10> kKeyLooks{{
    {"PAIR", kMagenta, 179, 181, 180, kPale, kWhite, kWhite},
    {"Power", kRed, 151, 149, 150, kDark, kWhite, kWhite},
    {"UP", kGrey, 158, 160, 159, kWhite, kYellow, kYellow},
    {"DOWN", kGrey, 161, 163, 162, kWhite, kYellow, kYellow},
    {"ON", kRed, 173, 175, 174, kPale, kWhite, kGreenLabel},
    {"OFF", kRed, 176, 178, 177, kPale, kWhite, kGreenLabel},
    {"ON", kGreen, 167, 169, 168, kPale, kWhite, kBlueLabel},
    {"OFF", kGreen, 170, 172, 171, kPale, kWhite, kBlueLabel},
    {"ON", kBlue, 164, 166, 165, kPale, kWhite, kYellow},
    {"OFF", kBlue, 155, 157, 156, kPale, kWhite, kYellow},
}};

}  // namespace tagwright::picgen
