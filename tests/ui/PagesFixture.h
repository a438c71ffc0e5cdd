// The main window open on the demo account, with the business pages'
// controllers at hand.
#pragma once

#include "ui/ShellFixture.h"

#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"

#include <QTreeWidget>

#include <string>
#include <vector>

namespace pb::test {

class PagesFixture : public ShellFixture {
protected:
    // Starts the shell, logs in with the demo account and closes the notice window if one opened.
    // Then it stores the main window and returns it, which is null if the shell has none.
    ui::MainWindow* openMain() {
        start();
        logInAsDemo();
        if (shell->noticeWindow()) shell->noticeWindow()->close();
        settle();
        main = shell->mainWindow();
        return main;
    }
    // The fee rates come with the window's start-up; prices wait for them.
    void openMainWithFees() {
        // This is void so that gtest's ASSERT macros can return from it on failure. A caller such
        // as ProjectsPage::SetUp must check HasFatalFailure before going on.
        ASSERT_NE(openMain(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return shell->session().feeRates[5] != 0.0f; }));
    }
    ui::MainController& pages() { return *shell->mainController(); }

    // An out-of-range row gives an empty vector, since topLevelItem returns null for it.
    static std::vector<std::string> rowTexts(const QTreeWidget* list, int row) {
        std::vector<std::string> texts;
        const QTreeWidgetItem* item = list->topLevelItem(row);
        if (!item) return texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts.push_back(item->text(c).toStdString());
        return texts;
    }
    // Reads column c from every top-level row, in row order.
    static std::vector<std::string> column(const QTreeWidget* list, int c) {
        std::vector<std::string> texts;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            texts.push_back(list->topLevelItem(r)->text(c).toStdString());
        return texts;
    }
    static void choose(QTreeWidget* list, int row) {
        list->setCurrentItem(list->topLevelItem(row));
    }
    std::string token() { return shell->session().token; }
    std::string machineToken() { return shell->session().machineToken; }

    // Null until openMain runs.
    ui::MainWindow* main = nullptr;
};

} // namespace pb::test
