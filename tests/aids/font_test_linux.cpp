namespace omrin::test {

/// Whether the window system can turn a font into bitmaps here.
extern const bool platform_has_system_fonts = false;

} // namespace omrin::test
