#include <QApplication>

#include "ui/frm_rename.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zorvane::Tform_rename::ConfigureApplication(app);
  zorvane::Tform_rename form_rename;
  form_rename.show();
  return app.exec();
}
