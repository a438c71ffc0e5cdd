// Every input box of the program goes through here, so that tests can answer
// them and read what was asked without a person at the screen.
#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <vector>

class QValidator;
class QObject;
class QWidget;

namespace pb::ui {

enum class InputMode {
    Text,
    Decimal, // digits with at most one ".", whatever the user's locale
};

struct ShownInput {
    QString title;
    QString prompt;
    QString initial;
    InputMode mode = InputMode::Text;
    QWidget* owner = nullptr;
};

class InputBox {
public:
    // A modal box with OK and Cancel: the text confirmed, nothing when cancelled.
    static std::optional<QString> ask(QWidget* owner, const QString& title, const QString& prompt,
                                      const QString& initial, InputMode mode = InputMode::Text);

    // Scripted mode: boxes are recorded and answered at once, with the queued
    // answers first, then OK with their initial text.
    static void setScripted(bool scripted);
    static void setNextAnswer(const QString& text);
    static void setNextCancel();
    static const std::vector<ShownInput>& shown();
    static std::optional<ShownInput> last();
    static void clearShown();

    // What the decimal mode lets the merchant type.
    static QValidator* decimalValidator(QObject* parent);

private:
    struct ScriptedAnswer {
        bool accepted = true;
        QString text;
    };
    static bool scripted_;
    static std::deque<ScriptedAnswer> answers_;
    static std::vector<ShownInput> shown_;
};

} // namespace pb::ui
