#pragma once
// Qt's own texts (the standard buttons, the file and folder dialogs) in
// Russian like the rest of the player, whatever the session's locale.
class QCoreApplication;

// Loads Qt's Russian translation (qtbase_ru.qm, from Qt's translations
// folder) into the application. False when it is not installed: Qt's texts
// then stay English.
bool InstallQtTranslation(QCoreApplication& app);
