#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QString::fromUtf8("Sol·licitud al programa d'ajuts VEVERIVOV 2019"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
