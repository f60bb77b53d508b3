#include <omrin/devices/keyboard.h>

#include <gtest/gtest.h>

#include <iterator>

namespace omrin::test {
namespace {

class KeyboardTest : public testing::Test {
protected:
    KeyboardTest() { keyboard.init(); }

    Keyboard keyboard;
};

TEST(KeyboardBeforeInit, NoCodeReadsAsDownOrCanBeSet) {
    Keyboard keyboard;
    EXPECT_TRUE(keyboard.set_virtual_key_state('A', 1));
    EXPECT_FALSE(keyboard.is_key_down(KEY_A));
    EXPECT_FALSE(keyboard.set_key_state(KEY_B, 1));
    EXPECT_FALSE(keyboard.is_key_down_raw('B'));
}

struct KeyPair {
    KeyCode code;
    unsigned virtual_key;
};

// The whole table, each virtual key as Windows numbers it.
constexpr KeyPair key_table[] = {
    {KEY_1, 0x31},        {KEY_2, 0x32},        {KEY_3, 0x33},         {KEY_4, 0x34},
    {KEY_5, 0x35},        {KEY_6, 0x36},        {KEY_7, 0x37},         {KEY_8, 0x38},
    {KEY_9, 0x39},        {KEY_0, 0x30},        {KEY_Q, 0x51},         {KEY_W, 0x57},
    {KEY_E, 0x45},        {KEY_R, 0x52},        {KEY_T, 0x54},         {KEY_Y, 0x59},
    {KEY_U, 0x55},        {KEY_I, 0x49},        {KEY_O, 0x4F},         {KEY_P, 0x50},
    {KEY_A, 0x41},        {KEY_S, 0x53},        {KEY_D, 0x44},         {KEY_F, 0x46},
    {KEY_G, 0x47},        {KEY_H, 0x48},        {KEY_J, 0x4A},         {KEY_K, 0x4B},
    {KEY_L, 0x4C},        {KEY_Z, 0x5A},        {KEY_X, 0x58},         {KEY_C, 0x43},
    {KEY_V, 0x56},        {KEY_B, 0x42},        {KEY_N, 0x4E},         {KEY_M, 0x4D},
    {KEY_F1, 0x70},       {KEY_F2, 0x71},       {KEY_F3, 0x72},        {KEY_F4, 0x73},
    {KEY_F5, 0x74},       {KEY_F6, 0x75},       {KEY_F7, 0x76},        {KEY_F8, 0x77},
    {KEY_F9, 0x78},       {KEY_F10, 0x79},      {KEY_F11, 0x7A},       {KEY_F12, 0x7B},
    {KEY_F13, 0x7C},      {KEY_F14, 0x7D},      {KEY_F15, 0x7E},       {KEY_NUMPAD7, 0x37},
    {KEY_NUMPAD8, 0x38},  {KEY_NUMPAD9, 0x39},  {KEY_NUMPAD4, 0x34},   {KEY_NUMPAD5, 0x35},
    {KEY_NUMPAD6, 0x36},  {KEY_NUMPAD1, 0x31},  {KEY_NUMPAD2, 0x32},   {KEY_NUMPAD3, 0x33},
    {KEY_NUMPAD0, 0x30},  {KEY_ESCAPE, 0x1B},   {KEY_BACKSPACE, 0x08}, {KEY_TAB, 0x09},
    {KEY_ENTER, 0x0D},    {KEY_SPACE, 0x20},    {KEY_LSHIFT, 0xA0},    {KEY_RSHIFT, 0xA1},
    {KEY_LCONTROL, 0xA2}, {KEY_RCONTROL, 0xA3}, {KEY_LALT, 0xA4},      {KEY_RALT, 0xA5},
    {KEY_LWIN, 0x5B},     {KEY_RWIN, 0x5C},     {KEY_HOME, 0x24},      {KEY_UP, 0x26},
    {KEY_PAGEUP, 0x21},   {KEY_LEFT, 0x25},     {KEY_RIGHT, 0x27},     {KEY_END, 0x23},
    {KEY_DOWN, 0x28},     {KEY_PAGEDOWN, 0x22}, {KEY_INSERT, 0x2D},    {KEY_DELETE, 0x2E},
};
static_assert(std::size(key_table) == 84);

TEST_F(KeyboardTest, EveryCodeReachesItsVirtualKeyAndNoOther) {
    for (const KeyPair& pair : key_table) {
        SCOPED_TRACE(testing::Message() << "key code " << int(pair.code));
        keyboard.clear_key_buffer();
        ASSERT_TRUE(keyboard.set_key_state(pair.code, 1));
        for (unsigned key = 0; key < 256; ++key)
            EXPECT_EQ(keyboard.is_key_down_raw(key), key == pair.virtual_key) << key;
        // The other way: the codes that read as down are those of this virtual key.
        for (const KeyPair& other : key_table)
            EXPECT_EQ(keyboard.is_key_down(other.code), other.virtual_key == pair.virtual_key)
                << int(other.code);
        EXPECT_TRUE(keyboard.set_key_state(pair.code, 0));
        EXPECT_FALSE(keyboard.is_key_down_raw(pair.virtual_key));
        // Any non-zero state is down, through the virtual key as through the code.
        EXPECT_TRUE(keyboard.set_virtual_key_state(int(pair.virtual_key), char(-7)));
        EXPECT_TRUE(keyboard.is_key_down(pair.code));
        EXPECT_TRUE(keyboard.is_virtual_key_down(int(pair.virtual_key)));
    }
}

TEST_F(KeyboardTest, ANumericPadDigitIsTheTopRowDigit) {
    keyboard.set_key_state(KEY_NUMPAD7, 1);
    EXPECT_TRUE(keyboard.is_key_down(KEY_7));
    EXPECT_FALSE(keyboard.is_key_down_raw(0x67));
}

TEST_F(KeyboardTest, ACodeWithoutAMappingNeitherSetsNorReadsAnotherKey) {
    const KeyCode unmapped[] = {KeyCode(0), KeyCode(100), KeyCode(-5), KeyCode(255)};
    EXPECT_FALSE(keyboard.set_key_state(unmapped[0], 1));
    EXPECT_TRUE(keyboard.set_virtual_key_state(0, 1));
    for (const KeyCode code : unmapped) {
        EXPECT_FALSE(keyboard.set_key_state(code, 1));
        EXPECT_FALSE(keyboard.is_key_down(code)) << int(code);
    }
    for (unsigned key = 1; key < 256; ++key) EXPECT_FALSE(keyboard.is_key_down_raw(key)) << key;
}

TEST_F(KeyboardTest, VirtualKeysOutsideTheBufferAreRefused) {
    for (const int key : {-1, 256, 100000}) {
        EXPECT_FALSE(keyboard.set_virtual_key_state(key, 1)) << key;
        EXPECT_FALSE(keyboard.is_virtual_key_down(key)) << key;
    }
    EXPECT_TRUE(keyboard.set_virtual_key_state(255, 1));
    EXPECT_TRUE(keyboard.is_virtual_key_down(255));
    EXPECT_FALSE(keyboard.is_key_down_raw(256));
    EXPECT_FALSE(keyboard.is_key_down_raw(~0u));
}

TEST_F(KeyboardTest, ASecondInitKeepsTheMapping) {
    keyboard.init();
    keyboard.set_key_state(KEY_A, 1);
    EXPECT_TRUE(keyboard.is_key_down_raw('A'));
}

} // namespace
} // namespace omrin::test
