#pragma once
// PNG pictures without Qt's image plugins. To read a file named *.png Qt first offers it to
// every image plugin installed (GIF, JPEG, SVG, TIFF, WebP...), loading each one and the
// libraries behind it into the process, about 6 ms of a 65 ms start-up here, although PNG is
// read by Qt itself. The style's own frame pictures, the glyphs and theme icons are all PNG.
// A built-in plugin that claims PNG content stops that search; it hands the reading, and every
// question asked before it, to Qt's own PNG reader.

namespace zorvane {

/// Registers the plugin with Qt; safe to call more than once. Call before the first image is
/// read: readers made before it go the old way, just more slowly.
void InstallPngReader();

}  // namespace zorvane
