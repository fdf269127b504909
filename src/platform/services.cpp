// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/services.h"

#include "platform/folder_opener.h"
#include "platform/folder_picker.h"
#include "platform/icon_lookup.h"
#include "platform/message_boxes.h"
#include "platform/url_opener.h"

namespace zorvane {

// Each call returns pointers to the same five function-local statics, so copies of the struct
// share those objects and must not delete them; the initialisers follow the member order.
Services Services::Desktop() {
  static QtMessageBoxes messages;
  static QtFolderPicker folders;
  static DesktopUrlOpener urls;
  static ThemeIconLookup icons;
  static DesktopFolderOpener fileManager;
  return Services{&messages, &folders, &urls, &icons, &fileManager};
}

}  // namespace zorvane
