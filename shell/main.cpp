#include "kelvoview.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow frame;
    auto* view = new CkelvoView;
    frame.setCentralWidget(view);
    frame.resize(1000, 800);
    view->OnInitialUpdate();
    frame.show();
    return app.exec();
}
