<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>FileFilters</name>
    <message>
        <source>All pictures</source>
        <translation>Alle Bilder</translation>
    </message>
    <message>
        <source>JPEG pictures</source>
        <translation>JPEG-Bilder</translation>
    </message>
    <message>
        <source>PNG pictures</source>
        <translation>PNG-Bilder</translation>
    </message>
    <message>
        <source>GIF pictures</source>
        <translation>GIF-Bilder</translation>
    </message>
    <message>
        <source>Bitmaps</source>
        <translation>Bitmaps</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>File/New</source>
        <translation>Datei/Neu</translation>
    </message>
    <message>
        <source>File/Open</source>
        <translation>Datei/Öffnen</translation>
    </message>
    <message>
        <source>File/import</source>
        <translation>Datei/Importieren</translation>
    </message>
    <message>
        <source>Quit program</source>
        <translation>Programm beenden</translation>
    </message>
    <message>
        <source>Delete entry</source>
        <translation>Eintrag löschen</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Kategorie löschen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Print picture...</source>
        <translation>Bild drucken...</translation>
    </message>
    <message>
        <source>You have to select an output folder!</source>
        <translation>Sie müssen einen Ausgabeordner wählen!</translation>
    </message>
    <message>
        <source>You have to select an output folder for the new and changes files!</source>
        <translation>Sie müssen einen Ausgabeordner für die neuen und geänderten Dateien wählen!</translation>
    </message>
    <message>
        <source>Could not copy file!</source>
        <translation>Die Datei konnte nicht kopiert werden!</translation>
    </message>
    <message>
        <source>Error: could not create file!</source>
        <translation>Fehler: Die Datei konnte nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Error: could not open file!</source>
        <translation>Fehler: Die Datei konnte nicht geöffnet werden!</translation>
    </message>
    <message>
        <source>You have not selected any graphic file!</source>
        <translation>Sie haben keine Bilddatei gewählt!</translation>
    </message>
    <message>
        <source>Could not load graphic file!</source>
        <translation>Die Bilddatei konnte nicht geladen werden!</translation>
    </message>
    <message>
        <source>All unsaved data will be lost!</source>
        <translation>Alle nicht gespeicherten Daten gehen verloren!</translation>
    </message>
    <message>
        <source>If you quit the program now all data not saved will be lost!</source>
        <translation>Wenn Sie das Programm jetzt beenden, gehen alle nicht gespeicherten Daten verloren!</translation>
    </message>
    <message>
        <source>You will lose all product informations that are not already stored on hard disk!</source>
        <translation>Alle Produktdaten, die noch nicht auf der Festplatte gespeichert sind, gehen verloren!</translation>
    </message>
    <message>
        <source>Do you realy want to delete this shipping option?</source>
        <translation>Möchten Sie diese Versandart wirklich löschen?</translation>
    </message>
    <message>
        <source>Do you realy want to delete this payment option?</source>
        <translation>Möchten Sie diese Zahlungsweise wirklich löschen?</translation>
    </message>
    <message>
        <source>Do you realy want to delete this property?</source>
        <translation>Möchten Sie diese Eigenschaft wirklich löschen?</translation>
    </message>
    <message>
        <source>A category cannot be moved into itself or into a category below it.</source>
        <translation>Eine Kategorie kann nicht in sich selbst oder in eine Kategorie darunter verschoben werden.</translation>
    </message>
    <message>
        <source>Read beyond end of file</source>
        <translation>Lesen über das Dateiende hinaus</translation>
    </message>
    <message>
        <source>The help file is not installed beside the program.</source>
        <translation>Die Hilfedatei ist nicht neben dem Programm installiert.</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>No program to show it is set up on this desktop (no browser or viewer for it).</source>
        <translation>Auf diesem Desktop ist kein Programm eingerichtet, das sie zeigen kann (kein Browser oder Betrachter dafür).</translation>
    </message>
    <message>
        <source>The program that should show it could not do so.</source>
        <translation>Das Programm, das sie zeigen sollte, konnte es nicht.</translation>
    </message>
    <message>
        <source>No program to show it could be started (the desktop&apos;s opener, xdg-open, may be missing).</source>
        <translation>Es konnte kein Programm gestartet werden, das sie zeigt (das Öffnungsprogramm des Desktops, xdg-open, fehlt vielleicht).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be opened.</source>
        <translation>„%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Do&amp;n&apos;t save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
    <message>
        <source>Order book</source>
        <translation>Bestellbuch</translation>
    </message>
</context>
<context>
    <name>TLogoPage</name>
    <message>
        <source>Text color</source>
        <translation>Textfarbe</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Choose folder...</source>
        <translation>Ordner wählen...</translation>
    </message>
</context>
<context>
    <name>TPrintForm</name>
    <message>
        <source>&amp;Use this printer</source>
        <translation>Diesen &amp;Drucker verwenden</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; already exists.
Do you want to replace it?</source>
        <translation>Die Datei „%1“ ist bereits vorhanden.
Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>The picture could not be printed into the file &quot;%1&quot;.
Check that its folder exists and may be written.</source>
        <translation>Das Bild konnte nicht in die Datei „%1“ gedruckt werden.
Prüfen Sie, ob ihr Ordner vorhanden und beschreibbar ist.</translation>
    </message>
    <message>
        <source>The picture could not be printed: no printer is set up.
Choose a printer, or printing into a PDF file, with &quot;Setup printer...&quot;.</source>
        <translation>Das Bild konnte nicht gedruckt werden: Es ist kein Drucker eingerichtet.
Wählen Sie mit „Drucker einrichten...“ einen Drucker oder den Druck in eine PDF-Datei.</translation>
    </message>
    <message>
        <source>The picture could not be printed: the printer &quot;%1&quot; cannot start.</source>
        <translation>Das Bild konnte nicht gedruckt werden: Der Drucker „%1“ kann nicht beginnen.</translation>
    </message>
</context>
<context>
    <name>TProductsPage</name>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>CSV (separated) (*.csv *.CSV)</source>
        <translation>CSV (getrennt) (*.csv *.CSV)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>TVersandForm</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::OrderListModel</name>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>paid</source>
        <translation>bezahlt</translation>
    </message>
    <message>
        <source>shipped</source>
        <translation>versandt</translation>
    </message>
    <message>
        <source>done</source>
        <translation>erledigt</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>storniert</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Kunde</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>Zahlung</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Stand</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::OrdersPage</name>
    <message>
        <source>Keep orders in the order book (the web space seals each order for fetching)</source>
        <translation>Bestellungen im Bestellbuch führen (der Webspace versiegelt jede Bestellung zum Abholen)</translation>
    </message>
    <message>
        <source>Export secret key...</source>
        <translation>Geheimen Schlüssel exportieren...</translation>
    </message>
    <message>
        <source>Import secret key...</source>
        <translation>Geheimen Schlüssel importieren...</translation>
    </message>
    <message>
        <source>Fetch orders</source>
        <translation>Bestellungen abholen</translation>
    </message>
    <message>
        <source>All orders</source>
        <translation>Alle Bestellungen</translation>
    </message>
    <message>
        <source>Search number, customer, e-mail, place, article</source>
        <translation>Nummer, Kunde, E-Mail, Ort, Artikel suchen</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV exportieren...</translation>
    </message>
    <message>
        <source>Note to the change (optional)</source>
        <translation>Notiz zur Änderung (freiwillig)</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>Bezahlt</translation>
    </message>
    <message>
        <source>Shipped</source>
        <translation>Versandt</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Cancel order</source>
        <translation>Stornieren</translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation>Rechnung</translation>
    </message>
    <message>
        <source>Delivery note</source>
        <translation>Lieferschein</translation>
    </message>
    <message>
        <source>Password for %1
(leave it empty to log in with your SSH key or agent)</source>
        <translation>Passwort für %1
(leer lassen, um sich mit Ihrem SSH-Schlüssel oder -Agenten anzumelden)</translation>
    </message>
    <message>
        <source>Password for %1</source>
        <translation>Passwort für %1</translation>
    </message>
    <message>
        <source>Export orders</source>
        <translation>Bestellungen exportieren</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bis:</translation>
    </message>
    <message>
        <source>No order key yet: turning the order book on makes one.</source>
        <translation>Noch kein Bestellschlüssel: Das Einschalten des Bestellbuchs legt einen an.</translation>
    </message>
    <message>
        <source>Order key %1</source>
        <translation>Bestellschlüssel %1</translation>
    </message>
    <message>
        <source>Order key %1: its secret key is not on this computer. Import it from the computer that made it.</source>
        <translation>Bestellschlüssel %1: Sein geheimer Schlüssel ist nicht auf diesem Computer. Importieren Sie ihn von dem Computer, der ihn angelegt hat.</translation>
    </message>
    <message numerus="yes">
        <source>%n order(s) shown</source>
        <translation>
            <numerusform>%n Bestellung angezeigt</numerusform>
            <numerusform>%n Bestellungen angezeigt</numerusform>
        </translation>
    </message>
    <message>
        <source>No orders fetched yet.</source>
        <translation>Noch keine Bestellungen abgeholt.</translation>
    </message>
    <message>
        <source>Order %1</source>
        <translation>Bestellung %1</translation>
    </message>
    <message>
        <source>Shipping: %1</source>
        <translation>Versand: %1</translation>
    </message>
    <message>
        <source>Payment: %1</source>
        <translation>Zahlung: %1</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Message:</source>
        <translation>Nachricht:</translation>
    </message>
    <message>
        <source>Payment details:</source>
        <translation>Zahlungsangaben:</translation>
    </message>
    <message>
        <source>Invoice %1 of %2</source>
        <translation>Rechnung %1 vom %2</translation>
    </message>
    <message>
        <source>Cancel order %1? A cancelled order cannot be shipped or invoiced any more.</source>
        <translation>Bestellung %1 stornieren? Eine stornierte Bestellung kann nicht mehr versandt oder berechnet werden.</translation>
    </message>
    <message>
        <source>Written: %1</source>
        <translation>Geschrieben: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n order(s) exported to %1</source>
        <translation>
            <numerusform>%n Bestellung nach %1 exportiert</numerusform>
            <numerusform>%n Bestellungen nach %1 exportiert</numerusform>
        </translation>
    </message>
    <message>
        <source>Export secret key</source>
        <translation>Geheimen Schlüssel exportieren</translation>
    </message>
    <message>
        <source>The secret key is in %1. Whoever holds this file can read the orders: keep it safe, and remove it once the other computer has imported it.</source>
        <translation>Der geheime Schlüssel liegt in %1. Wer diese Datei hat, kann die Bestellungen lesen: Bewahren Sie sie sicher auf und löschen Sie sie, sobald der andere Computer sie importiert hat.</translation>
    </message>
    <message>
        <source>Import secret key</source>
        <translation>Geheimen Schlüssel importieren</translation>
    </message>
    <message>
        <source>The key in %1 (%2) is not this shop&apos;s order key (%3).</source>
        <translation>Der Schlüssel in %1 (%2) ist nicht der Bestellschlüssel dieses Shops (%3).</translation>
    </message>
    <message>
        <source>Save the project first: its order book is kept beside the project file.</source>
        <translation>Speichern Sie zuerst das Projekt: Sein Bestellbuch liegt neben der Projektdatei.</translation>
    </message>
    <message>
        <source>The project names no web space: set the publish address on the Create shop page.</source>
        <translation>Das Projekt nennt keinen Webspace: Tragen Sie die Adresse zum Veröffentlichen auf der Seite Shop erstellen ein.</translation>
    </message>
    <message>
        <source>The %1 of %2 is not known yet. Its fingerprint is
%3
Is this the server&apos;s key? Fetch only if its provider confirms it.</source>
        <translation>%1 von %2 ist noch nicht bekannt. Sein Fingerabdruck ist
%3
Ist das der Schlüssel des Servers? Holen Sie nur ab, wenn sein Anbieter ihn bestätigt.</translation>
    </message>
    <message>
        <source>Fetching orders from %1...</source>
        <translation>Bestellungen werden von %1 abgeholt...</translation>
    </message>
    <message numerus="yes">
        <source>%n new order(s) fetched.</source>
        <translation>
            <numerusform>%n neue Bestellung abgeholt.</numerusform>
            <numerusform>%n neue Bestellungen abgeholt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Fetching orders from %1: %2 of %3 files...</source>
        <translation>Bestellungen werden von %1 abgeholt: %2 von %3 Dateien...</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::PublishBox</name>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1 of %2 files, %3 of %4 %5</source>
        <translation>%1 von %2 Dateien, %3 von %4 %5</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Web space (sftp://, ftps:// or ftp://user@host/folder/):</source>
        <translation>Webspace (sftp://, ftps:// oder ftp://benutzer@server/ordner/):</translation>
    </message>
    <message>
        <source>Upload what changed in the created shop to the web space</source>
        <translation>Hochladen, was sich am erstellten Shop geändert hat</translation>
    </message>
    <message>
        <source>Password for %1
(leave it empty to log in with your SSH key or agent)</source>
        <translation>Passwort für %1
(leer lassen, um sich mit Ihrem SSH-Schlüssel oder -Agenten anzumelden)</translation>
    </message>
    <message>
        <source>Password for %1</source>
        <translation>Passwort für %1</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Passwort merken</translation>
    </message>
    <message>
        <source>Save the project first: the record of what was published is kept beside the project file.</source>
        <translation>Speichern Sie zuerst das Projekt: Die Aufzeichnung dessen, was veröffentlicht wurde, liegt neben der Projektdatei.</translation>
    </message>
    <message>
        <source>Type the address of the web space, such as sftp://user@host/folder/.</source>
        <translation>Geben Sie die Adresse des Webspace ein, zum Beispiel sftp://benutzer@server/ordner/.</translation>
    </message>
    <message>
        <source>Nothing to publish: %1 already holds this shop (%2 unchanged).</source>
        <translation>Nichts zu veröffentlichen: %1 enthält diesen Shop bereits (%2 unverändert).</translation>
    </message>
    <message>
        <source>The address %1 is plain FTP: the password travels in clear. Publish anyway?</source>
        <translation>Die Adresse %1 ist einfaches FTP: Das Passwort wird unverschlüsselt übertragen. Trotzdem veröffentlichen?</translation>
    </message>
    <message>
        <source>The server %1 is not known yet. The fingerprint of its %2 is

%3

Compare it with the one your web space&apos;s provider gives. Trust this server?</source>
        <translation>Der Server %1 ist noch nicht bekannt. Der Fingerabdruck seines %2 lautet

%3

Vergleichen Sie ihn mit dem, den Ihr Webspace-Anbieter nennt. Diesem Server vertrauen?</translation>
    </message>
    <message>
        <source>Publishing to %1 ...</source>
        <translation>Veröffentliche auf %1 ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Published to %1: %2 uploaded, %3 removed, %4 unchanged.</source>
        <translation>Auf %1 veröffentlicht: %2 hochgeladen, %3 entfernt, %4 unverändert.</translation>
    </message>
    <message>
        <source>The password could not be remembered: the desktop offers no password store.</source>
        <translation>Das Passwort konnte nicht gespeichert werden: Der Desktop bietet keinen Passwortspeicher.</translation>
    </message>
    <message>
        <source>Publishing to %1 was cancelled after %2; publish again to send the rest.</source>
        <translation>Das Veröffentlichen auf %1 wurde nach %2 abgebrochen; veröffentlichen Sie erneut, um den Rest zu senden.</translation>
    </message>
    <message>
        <source>Publishing to %1 stopped; %2 was uploaded.</source>
        <translation>Das Veröffentlichen auf %1 wurde angehalten; %2 wurde hochgeladen.</translation>
    </message>
    <message>
        <source>Publishing to %1 stopped; %2 were uploaded.</source>
        <translation>Das Veröffentlichen auf %1 wurde angehalten; %2 wurden hochgeladen.</translation>
    </message>
    <message>
        <source>host key</source>
        <extracomment>The genitive after &quot;The fingerprint of its&quot;: &quot;seines Host-Schlüssels&quot;</extracomment>
        <translation>Host-Schlüssels</translation>
    </message>
    <message>
        <source>certificate</source>
        <extracomment>The genitive after &quot;The fingerprint of its&quot;: &quot;seines Zertifikats&quot;</extracomment>
        <translation>Zertifikats</translation>
    </message>
    <message>
        <source>sftp://user@host/folder/</source>
        <translation>sftp://benutzer@server/ordner/</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... und %1 weitere</translation>
    </message>
    <message>
        <source>Publishing to %1 removes 1 file from the server that the shop no longer has:</source>
        <translation>Das Veröffentlichen auf %1 entfernt 1 Datei vom Server, die der Shop nicht mehr hat:</translation>
    </message>
    <message>
        <source>Publishing to %1 removes %2 files from the server that the shop no longer has:</source>
        <translation>Das Veröffentlichen auf %1 entfernt %2 Dateien vom Server, die der Shop nicht mehr hat:</translation>
    </message>
    <message>
        <source>Publish and remove them? Cancel sends and removes nothing.</source>
        <translation>Veröffentlichen und sie entfernen? Abbrechen sendet und entfernt nichts.</translation>
    </message>
    <message>
        <source>Publishing to %1 was cancelled; nothing was sent or removed.</source>
        <translation>Das Veröffentlichen auf %1 wurde abgebrochen; nichts wurde gesendet oder entfernt.</translation>
    </message>
    <message>
        <source>Checking the order receiver of %1 ...</source>
        <translation>Der Bestellempfänger von %1 wird geprüft ...</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TAboutBox</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>The shop builder for small traders: keep your catalogue, design your pages and create a complete web shop of static HTML pages, ready to upload.</source>
        <translation>Der Shop-Baukasten für kleine Händler: Pflegen Sie Ihren Katalog, gestalten Sie Ihre Seiten und erstellen Sie einen vollständigen Webshop aus statischen HTML-Seiten, bereit zum Hochladen.</translation>
    </message>
    <message>
        <source>Copyright © XXXX %1. All rights reserved.</source>
        <translation>Copyright © XXXX %1. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TFloatSpinEdit</name>
    <message>
        <source>&quot;%1&quot; is ambiguous: it may be a whole number or one with decimals. Write the amount with two decimals.</source>
        <translation>„%1“ ist mehrdeutig: Es kann eine ganze Zahl oder eine mit Nachkommastellen sein. Schreiben Sie den Betrag mit zwei Nachkommastellen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an amount. Type digits with a decimal comma or point, such as 4,90 or 4.90.</source>
        <translation>„%1“ ist kein Betrag. Geben Sie Ziffern mit Dezimalkomma oder -punkt ein, etwa 4,90 oder 4.90.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is outside the range from %2 to %3.</source>
        <translation>„%1“ liegt außerhalb des Bereichs von %2 bis %3.</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TLogoPage</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open logo</source>
        <translation>Logo öffnen</translation>
    </message>
    <message>
        <source>Show logo...</source>
        <translation>Logo anzeigen...</translation>
    </message>
    <message>
        <source>Don&apos;t change size</source>
        <translation>Größe nicht ändern</translation>
    </message>
    <message>
        <source>Change size, don&apos;t cut anything</source>
        <translation>Größe ändern, nichts abschneiden</translation>
    </message>
    <message>
        <source>Change size, cut off one side</source>
        <translation>Größe ändern, eine Seite abschneiden</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>25 percent transparency</source>
        <translation>25 Prozent Transparenz</translation>
    </message>
    <message>
        <source>Transparency gradient</source>
        <translation>Transparenzverlauf</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Schriftart...</translation>
    </message>
    <message>
        <source>Margin in pixels:</source>
        <translation>Rand in Pixeln:</translation>
    </message>
    <message>
        <source>Right margin:</source>
        <translation>Rechter Rand:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Start X:</source>
        <translation>Start X:</translation>
    </message>
    <message>
        <source>Start Y:</source>
        <translation>Start Y:</translation>
    </message>
    <message>
        <source>Background color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TMainForm</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Ne&amp;w</source>
        <translation>Ne&amp;u</translation>
    </message>
    <message>
        <source>Create new shop</source>
        <translation>Einen neuen Shop anlegen</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Öffnen...</translation>
    </message>
    <message>
        <source>Open shop system...</source>
        <translation>Shop öffnen...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save shop system</source>
        <translation>Shop speichern</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Save shop system as...</source>
        <translation>Shop speichern unter...</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>Produkte</translation>
    </message>
    <message>
        <source>Categories and products - here you can add new products and collect them in categories</source>
        <translation>Kategorien und Produkte - hier legen Sie neue Produkte an und ordnen sie in Kategorien</translation>
    </message>
    <message>
        <source>Create product information</source>
        <translation>Produktdaten anlegen</translation>
    </message>
    <message>
        <source>Design</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Modify design - here you can modify the design for your needs</source>
        <translation>Design ändern - hier passen Sie das Aussehen Ihres Shops an</translation>
    </message>
    <message>
        <source>Modify design...</source>
        <translation>Design ändern...</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>Create welcome message - edit starting page which the visitor see first</source>
        <translation>Willkommenstext verfassen - die Startseite, die Ihre Besucher zuerst sehen</translation>
    </message>
    <message>
        <source>Welcome message</source>
        <translation>Willkommenstext</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Edit contact information - here you can enter your contact informations</source>
        <translation>Kontaktdaten bearbeiten - hier geben Sie Ihre Kontaktdaten ein</translation>
    </message>
    <message>
        <source>Edit contact information</source>
        <translation>Kontaktdaten bearbeiten</translation>
    </message>
    <message>
        <source>Main logo</source>
        <translation>Hauptlogo</translation>
    </message>
    <message>
        <source>Modify main logo - here you can change the main logo of your shop</source>
        <translation>Hauptlogo ändern - hier gestalten Sie das Logo Ihres Shops</translation>
    </message>
    <message>
        <source>Modify main logo</source>
        <translation>Hauptlogo ändern</translation>
    </message>
    <message>
        <source>Order form</source>
        <translation>Bestellformular</translation>
    </message>
    <message>
        <source>Create order form - here you can setup the ordering conditions for the customer</source>
        <translation>Bestellformular anlegen - hier richten Sie die Bestellbedingungen für Ihre Kunden ein</translation>
    </message>
    <message>
        <source>Create order form</source>
        <translation>Bestellformular anlegen</translation>
    </message>
    <message>
        <source>Trading conditions</source>
        <translation>AGB</translation>
    </message>
    <message>
        <source>General trading conditions - here you can enter your conditions</source>
        <translation>Allgemeine Geschäftsbedingungen - hier geben Sie Ihre Bedingungen ein</translation>
    </message>
    <message>
        <source>Trading conditions...</source>
        <translation>AGB...</translation>
    </message>
    <message>
        <source>Create shop</source>
        <translation>Shop erstellen</translation>
    </message>
    <message>
        <source>Create shop system - this will create the HTML code; upload it with a FTP Client</source>
        <translation>Shop erstellen - hier entsteht der HTML-Code; laden Sie ihn mit einem FTP-Programm hoch</translation>
    </message>
    <message>
        <source>Create shop system</source>
        <translation>Shop erstellen</translation>
    </message>
    <message>
        <source>Visit our home page for news, tips and updates</source>
        <translation>Besuchen Sie unsere Website für Neuigkeiten, Tipps und Updates</translation>
    </message>
    <message>
        <source>Information about the program</source>
        <translation>Informationen über das Programm</translation>
    </message>
    <message>
        <source>Click here if you need help</source>
        <translation>Klicken Sie hier, wenn Sie Hilfe brauchen</translation>
    </message>
    <message>
        <source>You are going to leave the program</source>
        <translation>Sie verlassen das Programm</translation>
    </message>
    <message>
        <source>Page title:</source>
        <translation>Seitentitel:</translation>
    </message>
    <message>
        <source>Main caption:</source>
        <translation>Hauptüberschrift:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Schlüsselwörter</translation>
    </message>
    <message>
        <source>Background color browser window:</source>
        <translation>Hintergrundfarbe Browserfenster:</translation>
    </message>
    <message>
        <source>Background color menu:</source>
        <translation>Hintergrundfarbe Menü:</translation>
    </message>
    <message>
        <source>Background color left frame:</source>
        <translation>Hintergrundfarbe linker Rahmen:</translation>
    </message>
    <message>
        <source>Border color:</source>
        <translation>Rahmenfarbe:</translation>
    </message>
    <message>
        <source>Background color content:</source>
        <translation>Hintergrundfarbe Inhalt:</translation>
    </message>
    <message>
        <source>Currency:</source>
        <translation>Währung:</translation>
    </message>
    <message>
        <source>eMail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation>Telefon:</translation>
    </message>
    <message>
        <source>Fax:</source>
        <translation>Fax:</translation>
    </message>
    <message>
        <source>Company:</source>
        <translation>Firma:</translation>
    </message>
    <message>
        <source>Street:</source>
        <translation>Straße:</translation>
    </message>
    <message>
        <source>ZIP/City:</source>
        <translation>PLZ/Ort:</translation>
    </message>
    <message>
        <source>Your eMail-Address:</source>
        <translation>Ihre E-Mail-Adresse:</translation>
    </message>
    <message>
        <source>Hint for the customer on the end of the form:</source>
        <translation>Hinweis für den Kunden am Ende des Formulars:</translation>
    </message>
    <message>
        <source>Checkbox for newsletter subscription</source>
        <translation>Kontrollkästchen für die Newsletter-Anmeldung</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Shipping kinds and payment options</source>
        <translation>Versandarten und Zahlungsweisen</translation>
    </message>
    <message>
        <source>Shipping</source>
        <translation>Versandart</translation>
    </message>
    <message>
        <source>Shipping costs</source>
        <translation>Versandkosten</translation>
    </message>
    <message>
        <source>Add shipping kind</source>
        <translation>Versandart hinzufügen</translation>
    </message>
    <message>
        <source>Payment options and payment costs</source>
        <translation>Zahlungsweisen und Zahlungskosten</translation>
    </message>
    <message>
        <source>Payment option</source>
        <translation>Zahlungsweise</translation>
    </message>
    <message>
        <source>Payment costs</source>
        <translation>Zahlungskosten</translation>
    </message>
    <message>
        <source>Add payment option</source>
        <translation>Zahlungsweise hinzufügen</translation>
    </message>
    <message>
        <source>Collect credit card information</source>
        <translation>Kreditkartenart abfragen</translation>
    </message>
    <message>
        <source>Collect bank account information</source>
        <translation>Bankverbindung abfragen</translation>
    </message>
    <message>
        <source>Credit card kinds:</source>
        <translation>Kreditkartenarten:</translation>
    </message>
    <message>
        <source>Orders on the web space and paying online</source>
        <translation>Bestellungen über den Webspace und Zahlung online</translation>
    </message>
    <message>
        <source>Receive orders on my web space (PHP)</source>
        <translation>Bestellungen auf meinem Webspace empfangen (PHP)</translation>
    </message>
    <message>
        <source>The shop gets order.php, which mails each order to you after checking it against the shop&apos;s prices. The web space needs PHP 7.4 or later with mail(). Without PHP the order page sends the order with the shopper&apos;s e-mail program.</source>
        <translation>Der Shop erhält order.php, das jede Bestellung mit den Preisen des Shops prüft und Ihnen per E-Mail schickt. Der Webspace braucht PHP 7.4 oder neuer mit mail(). Ohne PHP sendet die Bestellseite die Bestellung mit dem E-Mail-Programm des Kunden.</translation>
    </message>
    <message>
        <source>Order from the page title</source>
        <translation>Bestellung aus dem Seitentitel</translation>
    </message>
    <message>
        <source>The subject of the order mail; the order number follows it, or stands at {order}.</source>
        <translation>Der Betreff der Bestell-E-Mail; die Bestellnummer folgt ihm oder steht an der Stelle von {order}.</translation>
    </message>
    <message>
        <source>A web address where the shopper pays. {amount}, {currency} and {order} are replaced by the total, the currency and the order number.</source>
        <translation>Eine Webadresse, unter der der Kunde bezahlt. {amount}, {currency} und {order} werden durch Gesamtbetrag, Währung und Bestellnummer ersetzt.</translation>
    </message>
    <message>
        <source>The payment option whose shoppers see the &quot;Pay now&quot; link.</source>
        <translation>Die Zahlungsweise, bei der der Kunde den Link „Jetzt bezahlen“ sieht.</translation>
    </message>
    <message>
        <source>Mail subject:</source>
        <translation>E-Mail-Betreff:</translation>
    </message>
    <message>
        <source>Payment link:</source>
        <translation>Zahlungslink:</translation>
    </message>
    <message>
        <source>for the payment:</source>
        <translation>für die Zahlungsweise:</translation>
    </message>
    <message>
        <source>Don&apos;t use General trading conditions - the law counts</source>
        <translation>Keine eigenen AGB verwenden - es gilt das Gesetz</translation>
    </message>
    <message>
        <source>Use own conditions</source>
        <translation>Eigene AGB verwenden</translation>
    </message>
    <message>
        <source>Show shop</source>
        <translation>Shop anzeigen</translation>
    </message>
    <message>
        <source>Output folder:</source>
        <translation>Ausgabeordner:</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>Web address (URL) of the shop:</source>
        <translation>Webadresse (URL) des Shops:</translation>
    </message>
    <message>
        <source>Without the shop&apos;s web address (http://... or https://...) no sitemap.xml, robots.txt or product feed is written, and the pages name no absolute addresses for search engines.</source>
        <translation>Ohne die Webadresse des Shops (http://... oder https://...) entstehen weder sitemap.xml noch robots.txt noch ein Produkt-Feed, und die Seiten nennen Suchmaschinen keine absoluten Adressen.</translation>
    </message>
    <message>
        <source>Output folder for new or changed files (will be cleared before shop creation!)</source>
        <translation>Ausgabeordner für neue oder geänderte Dateien (wird vor dem Erstellen geleert!)</translation>
    </message>
    <message>
        <source>Output folder for new or changed files</source>
        <translation>Ausgabeordner für neue oder geänderte Dateien</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Show after creation in the Browser</source>
        <translation>Nach dem Erstellen im Browser anzeigen</translation>
    </message>
    <message>
        <source>Create file info.csv for price research websites</source>
        <translation>Datei info.csv für Preissuchmaschinen erstellen</translation>
    </message>
    <message>
        <source>Copy changed and new files also in another folder</source>
        <translation>Geänderte und neue Dateien auch in einen anderen Ordner kopieren</translation>
    </message>
    <message>
        <source>Product feed for Google Shopping</source>
        <translation>Produkt-Feed für Google Shopping</translation>
    </message>
    <message>
        <source>Graphic size in pixels</source>
        <translation>Grafikgröße in Pixeln</translation>
    </message>
    <message>
        <source>Set width</source>
        <translation>Breite setzen</translation>
    </message>
    <message>
        <source>Set height</source>
        <translation>Höhe setzen</translation>
    </message>
    <message>
        <source>Don&apos;t change</source>
        <translation>Nicht ändern</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Detail:</source>
        <translation>Detail:</translation>
    </message>
    <message>
        <source>Make pictures web-ready</source>
        <translation>Bilder webtauglich machen</translation>
    </message>
    <message>
        <source>Scales each picture to what the page shows, turns it upright and removes camera data such as the GPS position</source>
        <translation>Verkleinert jedes Bild auf die Größe, in der die Seite es zeigt, dreht es richtig herum und entfernt Kameradaten wie den Aufnahmeort</translation>
    </message>
    <message>
        <source>Online shop (*.shp)</source>
        <translation>Onlineshop (*.shp)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Shop language:</source>
        <translation>Sprache des Shops:</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Bestellungen</translation>
    </message>
    <message>
        <source>Orders - here you fetch the orders of your shop, follow them and write their invoices</source>
        <translation>Bestellungen - hier holen Sie die Bestellungen Ihres Shops ab, verfolgen sie und schreiben ihre Rechnungen</translation>
    </message>
    <message>
        <source>Orders and invoices</source>
        <translation>Bestellungen und Rechnungen</translation>
    </message>
    <message>
        <source>Orders (%1)</source>
        <translation>Bestellungen (%1)</translation>
    </message>
    <message>
        <source>E&amp;dit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Search engines read robots.txt only at the host&apos;s root, so the shop writes none in its folder. Put this line into %1:
%2</source>
        <translation>Suchmaschinen lesen robots.txt nur im Stammverzeichnis des Hosts, daher schreibt der Shop in seinem Ordner keine. Tragen Sie diese Zeile in %1 ein:
%2</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TNewServerForm</name>
    <message>
        <source>New entry</source>
        <translation>Neuer Eintrag</translation>
    </message>
    <message>
        <source>View...</source>
        <translation>Anzeigen...</translation>
    </message>
    <message>
        <source>Edit the properties &gt;&gt;&gt;</source>
        <translation>Eigenschaften bearbeiten &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Choose file...</source>
        <translation>Datei wählen...</translation>
    </message>
    <message>
        <source>Product name</source>
        <translation>Produktname</translation>
    </message>
    <message>
        <source>Article number:</source>
        <translation>Artikelnummer:</translation>
    </message>
    <message>
        <source>Short description:</source>
        <translation>Kurzbeschreibung:</translation>
    </message>
    <message>
        <source>Description (HTML):</source>
        <translation>Beschreibung (HTML):</translation>
    </message>
    <message>
        <source>Preview graphic (realtive path):</source>
        <translation>Vorschaubild (relativer Pfad):</translation>
    </message>
    <message>
        <source>Detail graphic (realtive path):</source>
        <translation>Detailbild (relativer Pfad):</translation>
    </message>
    <message>
        <source>Price:</source>
        <translation>Preis:</translation>
    </message>
    <message>
        <source>VAT in %:</source>
        <translation>MwSt. in %:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TPrintForm</name>
    <message>
        <source>Print picture...</source>
        <translation>Bild drucken...</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Print size</source>
        <translation>Druckgröße</translation>
    </message>
    <message>
        <source>Use page fully</source>
        <translation>Seite ganz nutzen</translation>
    </message>
    <message>
        <source>User-defined</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Width in %:</source>
        <translation>Breite in %:</translation>
    </message>
    <message>
        <source>Height in %:</source>
        <translation>Höhe in %:</translation>
    </message>
    <message>
        <source>Print options</source>
        <translation>Druckoptionen</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Centered output</source>
        <translation>Zentriert ausgeben</translation>
    </message>
    <message>
        <source>Setup printer...</source>
        <translation>Drucker einrichten...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TProductsPage</name>
    <message>
        <source>&amp;New product</source>
        <translation>&amp;Neues Produkt</translation>
    </message>
    <message>
        <source>Create new entry for a server</source>
        <translation>Einen neuen Eintrag anlegen</translation>
    </message>
    <message>
        <source>New &amp;category</source>
        <translation>Neue &amp;Kategorie</translation>
    </message>
    <message>
        <source>Create new folder</source>
        <translation>Eine neue Kategorie anlegen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Remove selected entry</source>
        <translation>Den gewählten Eintrag entfernen</translation>
    </message>
    <message>
        <source>&amp;Properties</source>
        <translation>&amp;Eigenschaften</translation>
    </message>
    <message>
        <source>Chages properties of selected server</source>
        <translation>Die Eigenschaften des gewählten Eintrags ändern</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Activate product</source>
        <translation>Produkt aktivieren</translation>
    </message>
    <message>
        <source>Shows the product in the shop</source>
        <translation>Zeigt das Produkt im Shop</translation>
    </message>
    <message>
        <source>Deactivate product</source>
        <translation>Produkt deaktivieren</translation>
    </message>
    <message>
        <source>Hides the product if it is temporary not available</source>
        <translation>Blendet das Produkt aus, solange es nicht lieferbar ist</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>E&amp;xportieren...</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>E&amp;infügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>New product</source>
        <translation>Neues Produkt</translation>
    </message>
    <message>
        <source>New category</source>
        <translation>Neue Kategorie</translation>
    </message>
    <message>
        <source>Edit product</source>
        <translation>Produkt bearbeiten</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TPropEdForm</name>
    <message>
        <source>Add/edit property</source>
        <translation>Eigenschaft hinzufügen/bearbeiten</translation>
    </message>
    <message>
        <source>Name of property (size, color...)</source>
        <translation>Name der Eigenschaft (Größe, Farbe...)</translation>
    </message>
    <message>
        <source>Possible values, seperated by commas (red, green, blue)</source>
        <translation>Mögliche Werte, durch Kommas getrennt (rot, grün, blau)</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TPropertiesForm</name>
    <message>
        <source>Product properties</source>
        <translation>Produkteigenschaften</translation>
    </message>
    <message>
        <source>Add property</source>
        <translation>Eigenschaft hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Product property</source>
        <translation>Produkteigenschaft</translation>
    </message>
    <message>
        <source>Possible values</source>
        <translation>Mögliche Werte</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TVersandForm</name>
    <message>
        <source>Edit shipping or payment option</source>
        <translation>Versandart oder Zahlungsweise bearbeiten</translation>
    </message>
    <message>
        <source>Shipping/Payment option</source>
        <translation>Versandart/Zahlungsweise</translation>
    </message>
    <message>
        <source>Shipping costs/payment costs:</source>
        <translation>Versandkosten/Zahlungskosten:</translation>
    </message>
</context>
<context>
    <name>marlevo::ui::TViewPicForm</name>
    <message>
        <source>View picture...</source>
        <translation>Bild anzeigen...</translation>
    </message>
    <message>
        <source>Back..</source>
        <translation>Zurück..</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Öffnen...</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Zoom:</translation>
    </message>
</context>
</TS>
