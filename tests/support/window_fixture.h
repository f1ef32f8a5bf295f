#pragma once

#include "fake_runtime.h"
#include "form1.h"
#include "game_state.h"
#include "letter_board.h"
#include "word_box.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The real window on the offscreen platform, with the fake runtime answering
// every box.  The window is shown and active, so focus behaves as on a desktop.
class WindowTest : public ::testing::Test {
protected:
    GameState state;
    FakeRuntime rt;
    std::unique_ptr<Form1> form;

    void SetUp() override
    {
        form = std::make_unique<Form1>(state, rt);
        form->showCentred();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        EXPECT_FALSE(rt.searchRanAway) << "a generation never finished: the fake ended it after "
                                       << rt.doEventsLimit << " polls";
    }

    // Types text into box i as a player would: focus, replace the selection.
    void typeInto(int box, const QString& text)
    {
        WordBox* w = form->wo(box);
        w->setFocus(Qt::TabFocusReason);
        w->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(w, Qt::Key_Delete);
            return;
        }
        // keyClicks aborts on non-ASCII letters, so send one event per character.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }

    // The window system's clock for the keys pressed by pressKey(): the
    // board takes two letters typed within the desktop's type-ahead
    // interval as one search, so a test says how long after the last key
    // each one comes.  QTest stamps every key with 0.
    quint64 keyClock = 0;

    // Presses and releases a key on the widget with the focus, `after`
    // milliseconds after the last key (a second by default, a player
    // pressing keys one by one).
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint64 after = 1000)
    {
        keyClock += after;
        QWidget* target = form->focusWidget() ? form->focusWidget() : form.get();
        if (key < Qt::Key_A || key > Qt::Key_Z) {
            QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
            return;
        }
        const QChar letter(key - Qt::Key_A + ((modifiers & Qt::ShiftModifier) ? 'A' : 'a'));
        const QString text = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ? QString()
                                                                                                       : QString(letter);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers, text);
            event.setTimestamp(keyClock);
            QApplication::sendEvent(target, &event);
        }
    }

    void setWords(std::initializer_list<QString> words)
    {
        int i = 1;
        for (const QString& w : words) form->wo(i++)->setText(w);
        for (; i <= 20; ++i) form->wo(i)->clear();
    }

    // HAUS, MAUS and MOND hidden in a 14 x 12 grid, the fake answering both
    // size prompts.
    void showSmallPuzzle()
    {
        setWords({"HAUS", "MAUS", "MOND"});
        rt.inputAnswers = {u"14", u"12"};
        clickButton(form->bVerstecken());
        ASSERT_TRUE(state.GenOK);
    }

    // A board of known letters, one string a row, shown as a new puzzle
    // whose longest word has lineLength letters; no word is hidden in it.
    // The list holds one word, not yet found, of that length.
    void showFixedGrid(const std::vector<std::string>& rows, int lineLength)
    {
        state.WordCount = 1;
        state.WordLen[1] = static_cast<int16_t>(lineLength);
        form->setWordBack(1, kWindowBackground);
        const int rowCount = static_cast<int>(rows.size());
        const int columnCount = static_cast<int>(rows.front().size());
        for (int k = 1; k <= kCellCount; ++k) form->setCellVisible(k, CellColumn(k) <= columnCount && CellRow(k) <= rowCount);
        int row = 1;
        for (const std::string& letters : rows) {
            for (int column = 1; column <= columnCount; ++column)
                form->setCellCaption(CellIndex(column, row), static_cast<char16_t>(letters[static_cast<size_t>(column - 1)]));
            ++row;
        }
        state.MaxWordLen = lineLength;
        form->newPuzzleShown();
    }

    // The centre of a cell, in the window's coordinates.
    QPoint cellCentre(int cell) const
    {
        return form->board()->mapTo(form.get(), LetterBoard::cellRect(cell).center());
    }

    // Clicks on the window where the cell is; the board must find it.
    void clickCell(int cell)
    {
        QWidget* target = form->childAt(cellCentre(cell));
        ASSERT_EQ(target, form->board());
        QTest::mouseClick(target, Qt::LeftButton, {}, form->board()->mapFrom(form.get(), cellCentre(cell)));
    }

    void clickButton(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};
