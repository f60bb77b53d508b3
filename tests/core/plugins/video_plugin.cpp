// A plug-in library as a host would write one: a video player that plays a single grey frame.
#include <omrin/core/plugin_interfaces.h>

namespace {

// Keeps one flag, set by open() and cleared by close(); the other playback calls answer with that
// flag, and seek() also wants a time of 0 or later.
class GreyVideo final : public omrin::SimpleVideo {
public:
    GreyVideo() {
        set_name("GreyVideo");
        set_description("Plays one grey frame");
        set_author("the tests");
        set_version(1, 2, 3);
        set_type(static_cast<omrin::PLUGIN_TYPE>(7));
    }

    // Stores the result and returns it in one step: a null name leaves the video closed and gives
    // false. The name is not otherwise looked at.
    bool open(const char* filename) override { return opened_ = filename != nullptr; }
    bool close() override { return !(opened_ = false); }
    bool play(bool) override { return opened_; }
    bool pause(bool) override { return opened_; }
    bool seek(double seconds) override { return opened_ && seconds >= 0; }
    bool update(float) override { return opened_; }
    bool get_frame_size(int* width, int* height) override {
        // Either pointer may be null. The size is written even while closed; only the return value
        // tells.
        if (width) *width = 1;
        if (height) *height = 1;
        return opened_;
    }
    const omrin::u8* get_frame_pixels() override { return opened_ ? grey_ : nullptr; }

private:
    bool opened_ = false;
    omrin::u8 grey_[3] = {128, 128, 128};
};

} // namespace

OMRIN_PLUGIN_EXPORT omrin::Plugin* omrin_create_plugin() {
    return new GreyVideo();
}

OMRIN_PLUGIN_EXPORT int omrin_destroy_plugin(omrin::Plugin* plugin) {
    // Deleted in the library that allocated it, so new and delete match.
    delete plugin;
    return 1;
}
