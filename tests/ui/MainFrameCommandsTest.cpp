// The browser's commands as a person reaches them: every key of the
// accelerator table, the toolbars from the keyboard, the focus order
// through the panes, and Edit With with its external editor.

#include "ui/MainFrame.h"

#include "ui/AlbumNavTree.h"
#include "ui/BarEdit.h"
#include "ui/MainToolBar.h"
#include "ui/MiniBasket.h"
#include "ui/NavFolderTree.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/CommandTexts.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"

#include "FrameTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using ui::CMainFrame;

namespace {

bool Listed(CMainFrame& frame, int rows) {
    return !frame.IsListingBusy() && frame.FileListModel().rowCount() == rows;
}

// What the application's idle pass does after a selection changed.
void Idle(CMainFrame& frame) {
    if (frame.TakeSelectionChanged()) {
        frame.OnSelectionChanged();
    }
    frame.UpdateCommandStates();
}

// Closes every modal dialog a command opens (cancel), while it runs.
class DialogCloser {
public:
    DialogCloser() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_closed.push_back(QString::fromUtf8(dialog->metaObject()->className()));
                dialog->reject();
            }
        });
        m_timer.start();
    }
    const std::vector<QString>& Closed() const { return m_closed; }

private:
    QTimer m_timer;
    std::vector<QString> m_closed;
};

// A shell script that records each argument it gets, one line each.
std::string WriteRecordingEditor(const std::string& dir, const std::string& log) {
    const std::string script = dir + "/editor.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct ShownFrame {
    FrameFixture fx;
    std::string folder = fx.MakePictures("pictures", 3);
    std::string notes = folder + "/notes.txt";
    CMainFrame* frame = nullptr;
    QWidget* firstFocus = nullptr; // who has the keyboard once the window is active

    ShownFrame() {
        std::ofstream(notes) << "not a picture";
        frame = &fx.Make();
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        firstFocus = QApplication::focusWidget();
        EXPECT_TRUE(frame->BrowseToFolder(folder, true));
        EXPECT_TRUE(fx.PumpUntil([&] { return Listed(*frame, 4); }));
        frame->FileList()->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

// Each key of the accelerator table, pressed in the file list, runs its
// command, and only that one, whenever the command can run there.
TEST(MainFrameCommands, EveryKeyOfTheTableReachesItsCommand) {
    ShownFrame shown;
    CMainFrame& frame = *shown.frame;
    // A picture selected, so the commands that want a selection are on; a
    // recording editor, so Edit With does not ask.
    const std::string log = shown.fx.home.Root() + "/edited.txt";
    shown.fx.settings.WriteString("", ui::kEditWithSetting,
                                  WriteRecordingEditor(shown.fx.home.Root(), log));
    const std::string picture = shown.folder + "/IMG_1.JPG";
    const auto rowOf = [&](const std::string& path) {
        return frame.FileListModel().RowOfPath(path);
    };
    ASSERT_GE(rowOf(picture), 0);
    ASSERT_GE(rowOf(shown.notes), 0);

    std::map<int, int> runs;
    for (const widgets::CommandText& text : widgets::CommandTexts()) {
        if (QAction* action = frame.Action(text.id)) {
            QObject::connect(action, &QAction::triggered, [&runs, id = text.id] { ++runs[id]; });
        }
    }
    DialogCloser closer;
    int pressed = 0;
    for (const widgets::CommandText& text : widgets::CommandTexts()) {
        if (cmd::IsViewerCommand(text.id) || *text.shortcuts == '\0') {
            continue;
        }
        for (const QString& key : QString::fromUtf8(text.shortcuts).split(';')) {
            // The commands that change the list or the window go last.
            if (text.id == cmd::kRefresh || text.id == cmd::kActivate ||
                text.id == cmd::kRenameKey || text.id == cmd::kPaste) {
                continue;
            }
            // Printing and ordering prints get the document: they say there
            // is no picture (string 130) instead of opening their windows.
            const bool print = text.id == cmd::kPrint || text.id == cmd::kOrderPrints;
            frame.FileList()->SelectRows({rowOf(print ? shown.notes : picture)});
            Idle(frame);
            const bool runs_here = frame.IsCommandEnabled(text.id);
            runs.clear();
            // A dialog the last key opened took the activation with it.
            frame.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
            frame.FileList()->setFocus(Qt::OtherFocusReason);
            QTest::keySequence(frame.FileList(), QKeySequence(key, QKeySequence::PortableText));
            ++pressed;
            if (runs_here) {
                EXPECT_EQ(runs, (std::map<int, int>{{text.id, 1}}))
                    << key.toStdString() << " should run " << text.id;
            } else {
                EXPECT_TRUE(runs.empty()) << key.toStdString() << " ran a command it cannot";
            }
        }
    }
    EXPECT_GT(pressed, 10);
    // What the plain ones did: Ctrl+B put the picture in the basket, Ctrl+E
    // gave it to the editor (a detached program: wait for its line).
    EXPECT_EQ(frame.MiniBasket()->Content().GetCount(), 1);
    std::size_t noPictures = 0;
    for (const platform::MessageBoxRequest& box : shown.fx.boxes->Shown()) {
        noPictures += box.text == "Please select images for printing." ? 1 : 0;
    }
    EXPECT_EQ(noPictures, 2u) << "Ctrl+P and Ctrl+Shift+P with no picture selected";
    ASSERT_TRUE(shown.fx.PumpUntil([&] { return Lines(log).size() == 1; }));
    EXPECT_EQ(Lines(log)[0], shown.folder + "/IMG_1.JPG");

    // F5 lists the folder again.
    runs.clear();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(frame.FileList(), Qt::Key_F5);
    EXPECT_EQ(runs, (std::map<int, int>{{cmd::kRefresh, 1}}));
    EXPECT_TRUE(frame.IsListingBusy() || Listed(frame, 4));
    ASSERT_TRUE(shown.fx.PumpUntil([&] { return Listed(frame, 4); }));

    // Ctrl+V and Shift+Insert paste the copied picture here, once each.
    if (frame.IsCommandAvailable(cmd::kPaste)) {
        frame.FileList()->SelectRows({rowOf(picture)});
        Idle(frame);
        QTest::keyClick(frame.FileList(), Qt::Key_C, Qt::ControlModifier);
        for (const QKeySequence& key :
             {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))}) {
            Idle(frame);
            runs.clear();
            QTest::keySequence(frame.FileList(), key);
            EXPECT_EQ(runs, (std::map<int, int>{{cmd::kPaste, 1}})) << key.toString().toStdString();
            ASSERT_TRUE(shown.fx.PumpUntil([&] { return !frame.IsListingBusy(); }));
        }
        EXPECT_TRUE(shown.fx.PumpUntil([&] {
            return std::distance(std::filesystem::directory_iterator(shown.folder),
                                 std::filesystem::directory_iterator()) == 6;
        })) << "two copies of the picture";
    }
    QApplication::clipboard()->clear();
}

// Tab walks the panes in the order they stand on the screen; the toolbars
// are run from the keyboard: arrows move, Return runs, Down opens a menu.
TEST(MainFrameCommands, TheKeyboardReachesEveryPaneAndEveryButton) {
    ShownFrame shown;
    CMainFrame& frame = *shown.frame;
    EXPECT_EQ(shown.firstFocus, frame.FileList()) << "the list has the keyboard at first";
    frame.AddressBar()->setFocus(Qt::TabFocusReason);
    const std::vector<QWidget*> order = {
        frame.SearchBox(),  frame.MainToolBar(), frame.ThumbSizeToolBar(), frame.AlbumTree(),
        frame.FolderTree(), frame.MiniBasket(),  frame.FileList(),
    };
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }

    // The thumbnail-size bar: Return on the first button enlarges, Right
    // and Return shrink.
    ui::CMainToolBar* sizes = frame.ThumbSizeToolBar();
    sizes->setFocus(Qt::TabFocusReason);
    const int before = frame.FileList()->ThumbSize();
    QTest::keyClick(sizes, Qt::Key_Return);
    EXPECT_GT(frame.FileList()->ThumbSize(), before);
    QTest::keyClick(sizes, Qt::Key_Right);
    QTest::keyClick(sizes, Qt::Key_Space);
    QTest::keyClick(sizes, Qt::Key_Space);
    EXPECT_LT(frame.FileList()->ThumbSize(), before);

    // The main bar, from its end: Help's menu opens on Down and holds About.
    ui::CMainToolBar* bar = frame.MainToolBar();
    bar->setFocus(Qt::BacktabFocusReason);
    ASSERT_GE(bar->FocusedIndex(), 0);
    EXPECT_EQ(bar->Buttons()[static_cast<std::size_t>(bar->FocusedIndex())].id, cmd::kHelp);
    QTest::keyClick(bar, Qt::Key_Down);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions()) {
        items << action->text();
    }
    EXPECT_TRUE(items.contains(QStringLiteral("&About Orvanta...")))
        << items.join('|').toStdString();
    menu->close();

    // Batch Edit: with nothing selected it stays shut; with a selection
    // Return opens its menu of the two batch tools.
    QTest::keyClick(bar, Qt::Key_Home);
    while (bar->Buttons()[static_cast<std::size_t>(bar->FocusedIndex())].id != cmd::kBatchEdit) {
        QTest::keyClick(bar, Qt::Key_Right);
    }
    Idle(frame);
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    frame.FileList()->SelectRows({0, 1});
    Idle(frame);
    QTest::keyClick(bar, Qt::Key_Return);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Batch Rename"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Batch Resize"));
    menu->close();

    // Escape hands the focus back to the file list.
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), frame.FileList());
}

// The first Edit With asks for the program and keeps it; later ones use it.
// Only the pictures go, each with its path as the one argument, however
// its name is spelt.
TEST(MainFrameCommands, EditWithAsksForTheProgramOnceAndPassesOnlyPictures) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("edit", 1);
    FrameFixture::WritePicture(folder + "/it's a \"pic\" $HOME.jpg", 3);
    std::filesystem::create_directories(folder + "/sub folder");
    std::ofstream(folder + "/notes.txt") << "not a picture";
    const std::string log = fx.home.Root() + "/edited.txt";
    const std::string editor = WriteRecordingEditor(fx.home.Root(), log);
    CMainFrame& frame = fx.Make();
    frame.show();
    ASSERT_TRUE(frame.BrowseToFolder(folder, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 4); }));
    std::vector<int> all;
    for (int row = 0; row < 4; ++row) {
        all.push_back(row);
    }
    frame.FileList()->SelectRows(all);
    Idle(frame);

    // Cancelled: nothing stored, nothing started.
    int asked = 0;
    const auto answer = [&](const std::string& choice) {
        QTimer::singleShot(0, [&, choice] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ++asked;
            if (choice.empty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString(choice));
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    answer("");
    frame.OnCommand(cmd::kEditWith);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fx.settings.GetString("", ui::kEditWithSetting, "?"), "?");

    // A document is no program: said so, and nothing stored.
    answer(folder + "/notes.txt");
    frame.OnCommand(cmd::kManageEditors);
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_NE(fx.boxes->Shown()[0].text.find("is not a program"), std::string::npos);
    EXPECT_EQ(fx.settings.GetString("", ui::kEditWithSetting, "?"), "?");

    answer(editor);
    frame.OnCommand(cmd::kEditWithKey);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(fx.settings.GetString("", ui::kEditWithSetting, ""), editor);
    ASSERT_TRUE(fx.PumpUntil([&] { return Lines(log).size() == 2; }));
    std::vector<std::string> got = Lines(log);
    std::sort(got.begin(), got.end());
    std::vector<std::string> pictures = {folder + "/IMG_0.JPG",
                                         folder + "/it's a \"pic\" $HOME.jpg"};
    EXPECT_EQ(got, pictures);

    // The second time: no question.
    frame.OnCommand(cmd::kEditWith);
    EXPECT_EQ(asked, 3);
    ASSERT_TRUE(fx.PumpUntil([&] { return Lines(log).size() == 4; }));
}
