<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Quit program</source>
        <translation>Programm beenden</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Deinstallieren</translation>
    </message>
    <message>
        <source>Brisko Install</source>
        <translation>Brisko Install</translation>
    </message>
    <message>
        <source>Installation canceled!</source>
        <translation>Installation abgebrochen!</translation>
    </message>
    <message>
        <source>Installation finished</source>
        <translation>Installation beendet</translation>
    </message>
    <message>
        <source>Do you really want to quit the program?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>The file Install.log is corrupted! The installation can not be done!</source>
        <translation>Die Datei Install.log ist beschädigt! Die Installation kann nicht durchgeführt werden!</translation>
    </message>
    <message>
        <source>The installer needs a display to show its window. With the command line parameter -silent you can install without user interaction.</source>
        <translation>Das Installationsprogramm braucht eine Anzeige für sein Fenster. Mit dem Befehlszeilenparameter -silent können Sie ohne Rückfragen installieren.</translation>
    </message>
    <message>
        <source>Usage: marlevo-uninstall [-silent] [FOLDER]</source>
        <translation>Aufruf: marlevo-uninstall [-silent] [ORDNER]</translation>
    </message>
    <message>
        <source>The installation is now complete. A start menu entry and a shortcut on the desktop has been created. The program will be started for the first time now.</source>
        <translation>Die Installation ist abgeschlossen. Ein Eintrag im Startmenü und eine Verknüpfung auf dem Desktop wurden angelegt. Das Programm wird jetzt zum ersten Mal gestartet.</translation>
    </message>
    <message>
        <source>The installation is now complete. A start menu entry and a shortcut on the desktop has been created.</source>
        <translation>Die Installation ist abgeschlossen. Ein Eintrag im Startmenü und eine Verknüpfung auf dem Desktop wurden angelegt.</translation>
    </message>
    <message>
        <source>The installation is now complete. A start menu entry has been created. The program will be started for the first time now.</source>
        <translation>Die Installation ist abgeschlossen. Ein Eintrag im Startmenü wurde angelegt. Das Programm wird jetzt zum ersten Mal gestartet.</translation>
    </message>
    <message>
        <source>The installation is now complete. A start menu entry has been created.</source>
        <translation>Die Installation ist abgeschlossen. Ein Eintrag im Startmenü wurde angelegt.</translation>
    </message>
    <message>
        <source>The installation is now complete. A start menu entry has been created for every user. Linux has no desktop shared by all users, so no desktop shortcut has been made. The program will be started for the first time now.</source>
        <translation>Die Installation ist abgeschlossen. Ein Eintrag im Startmenü wurde für alle Benutzer angelegt. Linux kennt keinen gemeinsamen Desktop aller Benutzer, daher wurde keine Desktop-Verknüpfung angelegt. Das Programm wird jetzt zum ersten Mal gestartet.</translation>
    </message>
    <message>
        <source>The installation is now complete. A start menu entry has been created for every user. Linux has no desktop shared by all users, so no desktop shortcut has been made.</source>
        <translation>Die Installation ist abgeschlossen. Ein Eintrag im Startmenü wurde für alle Benutzer angelegt. Linux kennt keinen gemeinsamen Desktop aller Benutzer, daher wurde keine Desktop-Verknüpfung angelegt.</translation>
    </message>
    <message>
        <source>The installation is now complete. A start menu entry has been created for every user. The program will be started for the first time now.</source>
        <translation>Die Installation ist abgeschlossen. Ein Eintrag im Startmenü wurde für alle Benutzer angelegt. Das Programm wird jetzt zum ersten Mal gestartet.</translation>
    </message>
    <message>
        <source>The installation is now complete. A start menu entry has been created for every user.</source>
        <translation>Die Installation ist abgeschlossen. Ein Eintrag im Startmenü wurde für alle Benutzer angelegt.</translation>
    </message>
    <message>
        <source>Nothing has been removed.</source>
        <translation>Es wurde nichts entfernt.</translation>
    </message>
    <message>
        <source>The installation was interrupted by SIGINT. Nothing has been installed.</source>
        <translation>Die Installation wurde durch SIGINT abgebrochen. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>The installation was interrupted by SIGTERM. Nothing has been installed.</source>
        <translation>Die Installation wurde durch SIGTERM abgebrochen. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>The installation was interrupted by SIGHUP. Nothing has been installed.</source>
        <translation>Die Installation wurde durch SIGHUP abgebrochen. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>The installation is now complete.</source>
        <translation>Die Installation ist abgeschlossen.</translation>
    </message>
</context>
<context>
    <name>TBriskoWindow</name>
    <message>
        <source>This program has an uninstall program. You find it as &quot;Uninstall&quot; in the program&apos;s menu group; for an installation for every user run &quot;sudo %1 FOLDER&quot;.<byte value="xd"/><byte value="xd"/>With the command line parameter -silent you can install without user interaction</source>
        <translation>Zu diesem Programm gehört ein Deinstallationsprogramm. Sie finden es als „Deinstallieren“ in der Menügruppe des Programms; bei einer Installation für alle Benutzer rufen Sie „sudo %1 ORDNER“ auf.<byte value="xd"/><byte value="xd"/>Mit dem Befehlszeilenparameter -silent können Sie ohne Rückfragen installieren</translation>
    </message>
</context>
<context>
    <name>marlevo::installer::ui::TBriskoWindow</name>
    <message>
        <source>Welcome to the installation program of %1!</source>
        <translation>Willkommen beim Installationsprogramm von %1!</translation>
    </message>
    <message>
        <source>Source folder:</source>
        <translation>Quellordner:</translation>
    </message>
    <message>
        <source>Destination folder:</source>
        <translation>Zielordner:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Create shortcut icon on desktop</source>
        <translation>Verknüpfung auf dem Desktop anlegen</translation>
    </message>
    <message>
        <source>Start the program after installation</source>
        <translation>Das Programm nach der Installation starten</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>Weiter &gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Choose destination folder</source>
        <translation>Zielordner wählen</translation>
    </message>
</context>
<context>
    <name>marlevo::installer::ui::TProgressWindow</name>
    <message>
        <source>Installation of the program in progress... Please wait...</source>
        <translation>Das Programm wird installiert... Bitte warten...</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>Weiter &gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
