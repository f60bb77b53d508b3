#include <omrin/devices/keyboard.h>

#include <gtest/gtest.h>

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

TEST_F(KeyboardTest, EachGroupOfCodesReachesItsVirtualKey) {
    struct Case {
        KeyCode code;
        unsigned virtual_key;
    };
    const Case cases[] = {
        {KEY_1, 0x31},      {KEY_0, 0x30},     {KEY_Q, 'Q'},      {KEY_M, 'M'},         {KEY_F1, 0x70},
        {KEY_F10, 0x79},    {KEY_F11, 0x7A},   {KEY_F15, 0x7E},   {KEY_NUMPAD7, 0x37},  {KEY_NUMPAD0, 0x30},
        {KEY_ESCAPE, 0x1B}, {KEY_SPACE, 0x20}, {KEY_ENTER, 0x0D}, {KEY_LSHIFT, 0xA0},   {KEY_RCONTROL, 0xA3},
        {KEY_RALT, 0xA5},   {KEY_RWIN, 0x5C},  {KEY_HOME, 0x24},  {KEY_PAGEDOWN, 0x22}, {KEY_DELETE, 0x2E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key code " << int(c.code));
        ASSERT_TRUE(keyboard.set_key_state(c.code, 1));
        EXPECT_TRUE(keyboard.is_key_down(c.code));
        EXPECT_TRUE(keyboard.is_key_down_raw(c.virtual_key));
        EXPECT_TRUE(keyboard.set_key_state(c.code, 0));
        EXPECT_FALSE(keyboard.is_key_down_raw(c.virtual_key));
        // Any non-zero state is down, through the virtual key as through the code.
        EXPECT_TRUE(keyboard.set_virtual_key_state(int(c.virtual_key), char(-7)));
        EXPECT_TRUE(keyboard.is_key_down(c.code));
        EXPECT_TRUE(keyboard.is_virtual_key_down(int(c.virtual_key)));
        keyboard.clear_key_buffer();
        EXPECT_FALSE(keyboard.is_key_down(c.code));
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
