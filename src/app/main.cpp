#include "app/application.h"
#include "app/zelk_view.h"

int main(int argc, char** argv) {
  zelk::ZelkApplication app(argc, argv);
  // An error while the window is made is reported and ends the program
  // before the loop runs.
  int status = 1;
  zelk::runGuarded([&] {
    zelk::TZelkView view(app.arguments());
    view.show();
    status = app.exec();
  });
  return status;
}
