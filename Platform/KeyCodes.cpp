#include "Platform/KeyCodes.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>
#include <utility>

namespace kivo::keycodes {
namespace {

using Pair = std::pair<int, std::uint32_t>;

// Mac virtual key code and the keysym of the same position on a US layout. The first entry
// for a keysym is the key it maps back to.
constexpr auto positions = std::to_array<Pair>({
    {0, XKB_KEY_a}, {1, XKB_KEY_s}, {2, XKB_KEY_d}, {3, XKB_KEY_f}, {4, XKB_KEY_h}, {5, XKB_KEY_g},
    {6, XKB_KEY_z}, {7, XKB_KEY_x}, {8, XKB_KEY_c}, {9, XKB_KEY_v}, {11, XKB_KEY_b}, {12, XKB_KEY_q},
    {13, XKB_KEY_w}, {14, XKB_KEY_e}, {15, XKB_KEY_r}, {16, XKB_KEY_y}, {17, XKB_KEY_t},
    {18, XKB_KEY_1}, {19, XKB_KEY_2}, {20, XKB_KEY_3}, {21, XKB_KEY_4}, {22, XKB_KEY_6},
    {23, XKB_KEY_5}, {24, XKB_KEY_equal}, {25, XKB_KEY_9}, {26, XKB_KEY_7}, {27, XKB_KEY_minus},
    {28, XKB_KEY_8}, {29, XKB_KEY_0}, {30, XKB_KEY_bracketright}, {31, XKB_KEY_o}, {32, XKB_KEY_u},
    {33, XKB_KEY_bracketleft}, {34, XKB_KEY_i}, {35, XKB_KEY_p}, {36, XKB_KEY_Return},
    {37, XKB_KEY_l}, {38, XKB_KEY_j}, {39, XKB_KEY_apostrophe}, {40, XKB_KEY_k},
    {41, XKB_KEY_semicolon}, {42, XKB_KEY_backslash}, {43, XKB_KEY_comma}, {44, XKB_KEY_slash},
    {45, XKB_KEY_n}, {46, XKB_KEY_m}, {47, XKB_KEY_period}, {48, XKB_KEY_Tab}, {49, XKB_KEY_space},
    {50, XKB_KEY_grave}, {51, XKB_KEY_BackSpace}, {53, XKB_KEY_Escape},
    {54, XKB_KEY_Control_R}, {55, XKB_KEY_Control_L}, {56, XKB_KEY_Shift_L}, {57, XKB_KEY_Caps_Lock},
    {58, XKB_KEY_Alt_L}, {59, XKB_KEY_Super_L}, {60, XKB_KEY_Shift_R}, {61, XKB_KEY_Alt_R},
    {62, XKB_KEY_Super_R},
    {65, XKB_KEY_KP_Decimal}, {67, XKB_KEY_KP_Multiply}, {69, XKB_KEY_KP_Add}, {71, XKB_KEY_Clear},
    {72, XKB_KEY_XF86AudioRaiseVolume}, {73, XKB_KEY_XF86AudioLowerVolume}, {74, XKB_KEY_XF86AudioMute},
    {75, XKB_KEY_KP_Divide}, {76, XKB_KEY_KP_Enter}, {78, XKB_KEY_KP_Subtract}, {81, XKB_KEY_KP_Equal},
    {82, XKB_KEY_KP_0}, {83, XKB_KEY_KP_1}, {84, XKB_KEY_KP_2}, {85, XKB_KEY_KP_3}, {86, XKB_KEY_KP_4},
    {87, XKB_KEY_KP_5}, {88, XKB_KEY_KP_6}, {89, XKB_KEY_KP_7}, {91, XKB_KEY_KP_8}, {92, XKB_KEY_KP_9},
    {122, XKB_KEY_F1}, {120, XKB_KEY_F2}, {99, XKB_KEY_F3}, {118, XKB_KEY_F4}, {96, XKB_KEY_F5},
    {97, XKB_KEY_F6}, {98, XKB_KEY_F7}, {100, XKB_KEY_F8}, {101, XKB_KEY_F9}, {109, XKB_KEY_F10},
    {103, XKB_KEY_F11}, {111, XKB_KEY_F12}, {105, XKB_KEY_F13}, {107, XKB_KEY_F14},
    {113, XKB_KEY_F15}, {106, XKB_KEY_F16}, {64, XKB_KEY_F17}, {79, XKB_KEY_F18}, {80, XKB_KEY_F19},
    {90, XKB_KEY_F20},
    // The Mac Help key sits where a PC keyboard has Insert.
    {114, XKB_KEY_Insert}, {115, XKB_KEY_Home}, {116, XKB_KEY_Page_Up}, {117, XKB_KEY_Delete},
    {119, XKB_KEY_End}, {121, XKB_KEY_Page_Down},
    {123, XKB_KEY_Left}, {124, XKB_KEY_Right}, {125, XKB_KEY_Down}, {126, XKB_KEY_Up},
});

// Keysyms a US keyboard produces on those keys with Shift or without Num Lock.
constexpr auto otherLevels = std::to_array<Pair>({
    {18, XKB_KEY_exclam}, {19, XKB_KEY_at}, {20, XKB_KEY_numbersign}, {21, XKB_KEY_dollar},
    {23, XKB_KEY_percent}, {22, XKB_KEY_asciicircum}, {26, XKB_KEY_ampersand}, {28, XKB_KEY_asterisk},
    {25, XKB_KEY_parenleft}, {29, XKB_KEY_parenright}, {27, XKB_KEY_underscore}, {24, XKB_KEY_plus},
    {33, XKB_KEY_braceleft}, {30, XKB_KEY_braceright}, {42, XKB_KEY_bar}, {41, XKB_KEY_colon},
    {39, XKB_KEY_quotedbl}, {50, XKB_KEY_asciitilde}, {43, XKB_KEY_less}, {47, XKB_KEY_greater},
    {44, XKB_KEY_question}, {48, XKB_KEY_ISO_Left_Tab}, {58, XKB_KEY_Meta_L}, {61, XKB_KEY_Meta_R},
    {114, XKB_KEY_Help},
    {65, XKB_KEY_KP_Delete}, {82, XKB_KEY_KP_Insert}, {83, XKB_KEY_KP_End}, {84, XKB_KEY_KP_Down},
    {85, XKB_KEY_KP_Page_Down}, {86, XKB_KEY_KP_Left}, {87, XKB_KEY_KP_Begin}, {88, XKB_KEY_KP_Right},
    {89, XKB_KEY_KP_Home}, {91, XKB_KEY_KP_Up}, {92, XKB_KEY_KP_Page_Up},
});

constexpr std::array<std::pair<int, std::uint16_t>, 4> modifierPairs{{
    {cmdKey, controlMask},
    {shiftKey, shiftMask},
    {optionKey, mod1Mask},
    {controlKey, mod4Mask},
}};

} // namespace

std::optional<std::uint32_t> keysym(int macKeyCode) {
    for (const auto& [code, sym] : positions)
        if (code == macKeyCode) return sym;
    return std::nullopt;
}

std::optional<int> macKeyCode(std::uint32_t keysym) {
    for (const auto& [code, sym] : positions)
        if (sym == keysym) return code;
    for (const auto& [code, sym] : otherLevels)
        if (sym == keysym) return code;
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return macKeyCode(keysym - XKB_KEY_A + XKB_KEY_a);
    return std::nullopt;
}

std::uint16_t x11Modifiers(int carbonModifiers) {
    std::uint16_t state = 0;
    for (const auto& [carbon, x11] : modifierPairs)
        if (carbonModifiers & carbon) state |= x11;
    return state;
}

int carbonModifiers(std::uint16_t x11State) {
    int modifiers = 0;
    for (const auto& [carbon, x11] : modifierPairs)
        if (x11State & x11) modifiers |= carbon;
    return modifiers;
}

} // namespace kivo::keycodes
