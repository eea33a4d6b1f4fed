// The fixed texts and captions of the installer's and the uninstall
// program's messages, made by the core, which knows no translations. The
// prompter of the windows looks each message up in the context "Messages" as
// it shows it; this list only tells the translation tools which texts there
// are. A message that carries a file name or a reason is shown as it is.
#include <QtGlobal>

namespace marlevo::ui {
namespace {

[[maybe_unused]] const char* const kMessageTexts[] = {
    QT_TRANSLATE_NOOP("Messages", "Error"),
    QT_TRANSLATE_NOOP("Messages", "Quit program"),
    QT_TRANSLATE_NOOP("Messages", "Uninstall"),
    QT_TRANSLATE_NOOP("Messages", "Brisko Install"),
    QT_TRANSLATE_NOOP("Messages", "Installation canceled!"),
    QT_TRANSLATE_NOOP("Messages", "Installation finished"),
    QT_TRANSLATE_NOOP("Messages", "Do you really want to quit the program?"),
    QT_TRANSLATE_NOOP("Messages", "The file Install.log is corrupted! The installation can not be done!"),
    QT_TRANSLATE_NOOP("Messages",
                      "The installer needs a display to show its window. With the command line parameter -silent "
                      "you can install without user interaction."),
    QT_TRANSLATE_NOOP("Messages", "Usage: marlevo-uninstall [-silent] [FOLDER]"),
    QT_TRANSLATE_NOOP("Messages", "Nothing has been removed."),
    QT_TRANSLATE_NOOP("Messages", "The installation was interrupted by SIGINT. Nothing has been installed."),
    QT_TRANSLATE_NOOP("Messages", "The installation was interrupted by SIGTERM. Nothing has been installed."),
    QT_TRANSLATE_NOOP("Messages", "The installation was interrupted by SIGHUP. Nothing has been installed."),
    // the final message in each of its forms
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete."),
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete. A start menu entry and a shortcut on the desktop has been created. The program will be started for the first time now."),
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete. A start menu entry and a shortcut on the desktop has been created."),
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete. A start menu entry has been created. The program will be started for the first time now."),
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete. A start menu entry has been created."),
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete. A start menu entry has been created for every user. Linux has no desktop shared by all users, so no desktop shortcut has been made. The program will be started for the first time now."),
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete. A start menu entry has been created for every user. Linux has no desktop shared by all users, so no desktop shortcut has been made."),
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete. A start menu entry has been created for every user. The program will be started for the first time now."),
    QT_TRANSLATE_NOOP("Messages", "The installation is now complete. A start menu entry has been created for every user."),
};

}  // namespace
}  // namespace marlevo::ui
