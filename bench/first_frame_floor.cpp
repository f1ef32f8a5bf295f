// The floor for start-up and memory: a bare Qt window of the game window's
// size (767 x 567) with one label, one text box and one push button, each
// with text, so that the fonts and the style load as they do in the game.
// It reports its first painted frame as the game's probe does.

#include "first_frame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    reportFirstFrameAndQuit();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(767, 567);
    auto* label = new QLabel(QStringLiteral("Kelmarinspiel"), &window);
    label->setGeometry(8, 8, 200, 24);
    auto* text = new QLineEdit(QStringLiteral("Hier"), &window);
    text->setGeometry(536, 48, 225, 19);
    auto* button = new QPushButton(QStringLiteral("Wörter verstecken"), &window);
    button->setGeometry(592, 416, 113, 27);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(767 / 2, 567 / 2));
    window.show();
    return app.exec();
}
