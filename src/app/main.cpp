#include "app/application.h"
#include "app/zelk_view.h"

int main(int argc, char** argv) {
  zelk::ZelkApplication app(argc, argv);
  int status = 0;
  zelk::runGuarded([&] {
    zelk::TZelkView view(app.arguments());
    view.show();
    status = app.exec();
  });
  return status;
}
