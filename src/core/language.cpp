// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/language.h"

namespace quarbel {

namespace {

// Builds one table of user texts for each of two languages and hands out read-only references to
// them. Two builders fill the messages of the azimuth server and its client; two more store those
// as the `link` part and add the texts of menus, windows, call lookup, list files and following.
// The accessors at the end keep each finished table in a function static, so it is built on first
// request and shared from then on; the link accessors return a part of that same object. A text
// that needs values holds numbered markers, %1 to %5 at most, for the code that shows it to fill.
LinkTexts make_english_link()
{
    LinkTexts t;
    t.not_started = QStringLiteral("The azimuth server is not started: %1");
    // Starts in lower case because it can stand as the %1 of not_started: "The azimuth server is
    // not started: this session has no runtime folder."
    t.no_runtime_folder = QStringLiteral("this session has no runtime folder.");
    t.not_set = QStringLiteral("XDG_RUNTIME_DIR is not set.");
    t.not_absolute = QStringLiteral("XDG_RUNTIME_DIR names %1, which is not an absolute path.");
    t.cannot_make = QStringLiteral("The folder %1 cannot be made (%2).");
    t.not_a_folder = QStringLiteral("%1 is not a folder.");
    t.other_owner = QStringLiteral("The folder %1 belongs to another user (%2).");
    // 700 is an octal Unix mode: the owner may read, write and enter, group and others nothing.
    // The rights in %2 have to be given in octal as well, or the two figures cannot be compared:
    // 755 reads as open to others, its decimal form 493 would mislead.
    t.open_to_others = QStringLiteral("The folder %1 is open to other users (rights %2, 700 expected).");
    t.client_no_server = QStringLiteral("No azimuth server can be found: %1");
    t.client_closed = QStringLiteral("The server %1 closed the connection.");
    t.client_not_running = QStringLiteral("The server %1 is not running; waiting for it.");
    t.client_failed = QStringLiteral("Connection to the server %1 failed: %2");
    // The limit is counted in bytes, not characters: an accented letter takes two bytes in UTF-8,
    // so a line can pass the limit with fewer characters than %1.
    t.client_long_line = QStringLiteral("The server sent a line longer than %1 bytes; it was skipped.");
    t.client_refused = QStringLiteral("The server %1 refused: %2");
    t.client_other_item = QStringLiteral("The server sent data of another item: \"%1\"");
    // Both ends, 0 and 360, belong to the range. The bounds are part of the wording and not
    // markers, so a change in what the client accepts has to be made here and in the French text
    // by hand.
    t.client_not_a_number = QStringLiteral("The server sent an azimuth that is no whole number from 0 to 360: \"%1\"");
    t.client_not_understood = QStringLiteral("The server sent a line this program does not understand: \"%1\"");
    return t;
}

// The French twin of make_english_link(). These texts go through fromUtf8, which decodes the bytes
// at run time, while QStringLiteral lays the text out as UTF-16 when compiling. For the accents to
// come out right, this source has to stay saved, and be compiled, as UTF-8.
LinkTexts make_french_link()
{
    LinkTexts t;
    t.not_started = QString::fromUtf8("Le serveur d'azimut n'est pas démarré : %1");
    t.no_runtime_folder = QString::fromUtf8("cette session n'a pas de dossier d'exécution.");
    t.not_set = QString::fromUtf8("XDG_RUNTIME_DIR n'est pas défini.");
    t.not_absolute = QString::fromUtf8("XDG_RUNTIME_DIR désigne %1, qui n'est pas un chemin absolu.");
    t.cannot_make = QString::fromUtf8("Le dossier %1 ne peut pas être créé (%2).");
    t.not_a_folder = QString::fromUtf8("%1 n'est pas un dossier.");
    t.other_owner = QString::fromUtf8("Le dossier %1 appartient à un autre utilisateur (%2).");
    // %1 is the folder and %2 its rights, in the same order as the English text, since one call
    // fills whichever of the two was chosen.
    t.open_to_others =
        QString::fromUtf8("Le dossier %1 est ouvert aux autres utilisateurs (droits %2, 700 attendus).");
    t.client_no_server = QString::fromUtf8("Aucun serveur d'azimut n'est accessible : %1");
    t.client_closed = QString::fromUtf8("Le serveur %1 a fermé la connexion.");
    t.client_not_running = QString::fromUtf8("Le serveur %1 ne fonctionne pas ; en attente de son démarrage.");
    t.client_failed = QString::fromUtf8("La connexion au serveur %1 a échoué : %2");
    t.client_long_line = QString::fromUtf8("Le serveur a envoyé une ligne de plus de %1 octets ; elle a été ignorée.");
    t.client_refused = QString::fromUtf8("Le serveur %1 a refusé : %2");
    t.client_other_item = QString::fromUtf8("Le serveur a envoyé les données d'un autre élément : « %1 »");
    t.client_not_a_number =
        QString::fromUtf8("Le serveur a envoyé un azimut qui n'est pas un nombre entier de 0 à 360 : « %1 »");
    t.client_not_understood = QString::fromUtf8("Le serveur a envoyé une ligne que ce programme ne comprend pas : « %1 »");
    return t;
}


// Fills the table member by member. Nothing checks that the list is complete: a QString added to
// LanguageTexts and not set here stays null and shows as an empty label, with no warning from the
// compiler, so a new member needs a line here and one in make_french().
LanguageTexts make_english()
{
    LanguageTexts t;
    // Held by value inside the table, so that link_texts() can return a reference into it that
    // lives as long as the table does.
    t.link = make_english_link();
    // The & marks the letter that follows as the menu's keyboard mnemonic and is not shown; a
    // literal ampersand in such a text would have to be written &&.
    t.quit = QStringLiteral("&Quit");
    t.my_lists = QStringLiteral("&My Lists");
    t.time = QStringLiteral("&Time");
    t.unit = QStringLiteral("&Unit");
    t.language = QStringLiteral("&Language");
    t.azimuth_label = QStringLiteral("Azimuth = (deg)");
    t.about = QStringLiteral("&About Quarbel");
    t.help = QStringLiteral("&Help");
    t.save_error = QStringLiteral("Can't create Quarbel.ini");
    t.file_open_error = QStringLiteral("Can't open file");
    t.dde_busy = QStringLiteral(
        "A DDE conversation is in progress ! Please, close the client conversation before quitting !");
    // Adjacent literals are joined with nothing between them, so the space before each closing
    // quote is what keeps "azimuth" and "server" apart. Keep it when rewrapping a long text.
    t.other_copy_serves = QStringLiteral(
        "Another copy of %1 already serves the azimuth at %2. This copy runs without the azimuth "
        "server.");
    t.converter_caption = QStringLiteral("Convert Deg/Min/Sec => Decimal");
    // The runs of spaces are part of the heading: they set the distance between its four column
    // names, so trimming them moves the names.
    t.converter_heading = QStringLiteral("Degree   Min     Sec     msec");
    t.converter_result = QStringLiteral("Decimal deg.");
    t.close_question = QStringLiteral("Your locator is incorrect! Do you really want to close?");
    t.convert_degrees = QStringLiteral("Convert degrees");
    t.map = QStringLiteral("Map");
    // The dash and, below, the ellipsis and degree sign are not ASCII, so QStringLiteral also
    // depends on the compiler reading this file as UTF-8.
    t.map_title = QStringLiteral("Map – %1");
    t.map_save_as = QStringLiteral("Save as…");
    t.map_print = QStringLiteral("Print…");
    t.map_size = QStringLiteral("Size");
    t.map_pointer = QStringLiteral("Azimuth %1°   %2 km");
    // The markers are those of map_pointer; what differs is the unit's name. The text converts
    // nothing, so the distance put in %2 must be in miles already: 100 km goes in as 62.
    t.map_pointer_miles = QStringLiteral("Azimuth %1°   %2 mi");
    t.map_decimal_mark = u'.';
    // Four letters read by position: north, east, south, west, clockwise from the top. A
    // translation has to keep that order and one letter for each direction.
    t.map_cardinals = QStringLiteral("NESW");
    t.map_antipode = QStringLiteral("antipode");
    t.map_short_path = QStringLiteral("Short path");
    t.map_long_path = QStringLiteral("Long path");
    t.map_heading = QStringLiteral("Rotator heading");
    t.map_twilight = QStringLiteral("Civil twilight");
    t.map_night = QStringLiteral("Night");
    t.map_now = QStringLiteral("Now");
    t.map_time_tip = QStringLiteral("The grey line at this date and time (UTC)");
    // Three values come before the bracket and two inside it: the locator, sunrise and sunset in
    // UTC, then the same two instants in local time. The two texts below replace the whole line on
    // a day without a sunrise or a sunset and take the locator alone.
    t.map_sun_times = QStringLiteral("%1: sunrise %2, sunset %3 UTC (local time %4, %5)");
    t.map_sun_never_sets = QStringLiteral("%1: the sun does not set that day");
    t.map_sun_never_rises = QStringLiteral("%1: the sun does not rise that day");
    t.print_module.missing = QStringLiteral("Printing and SVG export need %1, which was not found in %2.");
    t.print_module.not_loaded = QStringLiteral("%1 could not be loaded: %2");
    t.print_module.wrong_module = QStringLiteral("%1 is not the printing module of this version of the program.");
    t.about_author = QStringLiteral("Author: Norvo");
    t.help_window_caption = QStringLiteral("Quarbel - Help");
    t.help_page_missing = QStringLiteral("The help page %1 was not found.");
    // The line breaks put the address on a line of its own, where it can be selected and copied
    // whole.
    t.link_not_opened = QStringLiteral("The desktop could not open this address:\n%1\n"
                                       "Copy it into a web browser.");
    t.about_version = QStringLiteral("Version %1 on Qt %2");
    t.about_settings_in_program_folder = QStringLiteral("Settings file, in the program folder:");
    t.about_settings_in_user_folder = QStringLiteral("Settings file, in your configuration folder:");
    t.about_licence = QStringLiteral("Licence: GNU GPL, version 3 or later");
    // Holds three complete lines, each with its own \n including the last, so whoever prints it
    // adds no further line end. It has no markers.
    t.version_licence = QStringLiteral(
        "Licence: GNU GPL, version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n");
    t.pivotrak_button = QStringLiteral("Run tracking (PIVOTRAK)");
    t.pivotrak_hint = QStringLiteral("Click here to run antenna pointing program PIVOTRAK");
    t.pivotrak_download = QStringLiteral("If Pivotrak is not installed, please download it from this link :");
    t.pivotrak_path = QStringLiteral("Full path of the program Pivotrak.exe");
    t.pivotrak_running = QStringLiteral("Caution ! Pivotrak is already open. To use it please check the server "
                                        "Quarbel in its Server menu");
    t.pivotrak_start_failed = QStringLiteral("An error occured when running Pivotrak.\n"
                                             "Please verify that Pivotrak is in the same folder as Quarbel.");
    // Padded to a fixed length: 7 letters and 18 spaces make 25 characters, as do the 5 letters
    // and 20 spaces of range_title. If the word changes, the number of spaces has to change with
    // it.
    t.azimuth_title = QStringLiteral("azimuth") + QString(18, u' ');
    t.range_title = QStringLiteral("range") + QString(20, u' ');
    t.long_path_on = QStringLiteral("LP   On");
    t.long_path_off = QStringLiteral("LP   Off");
    t.north = QStringLiteral("N        north latitude");
    t.south = QStringLiteral("S        south latitude");
    t.east = QStringLiteral("E        east longitude");
    t.west = QStringLiteral("W        west longitude");
    // The space at the end is needed: it parts the equals sign from what is put after the prefix.
    t.local_prefix = QStringLiteral("Local QRA = ");
    t.not_initialized = QStringLiteral("not initialized");
    t.call_label = QStringLiteral("Call");
    t.country_file_used = QStringLiteral("Country file: %1");
    // Here %1 follows a full stop and not a colon, so it has to be a sentence of its own: the
    // message that came with the country file. The same holds for the unreadable file below.
    t.country_file_missing = QStringLiteral("No callsign lookup without a country file. %1");
    t.country_file_unreadable = QStringLiteral("No callsign lookup: the country file cannot be read. %1");
    t.country_file_reading = QStringLiteral("Reading the country file; a call typed now is looked up once it is read.");
    t.call_not_a_call = QStringLiteral("\"%1\" is not a callsign");
    t.call_maritime = QStringLiteral("%1: maritime mobile, in no entity");
    t.call_aeronautical = QStringLiteral("%1: aeronautical mobile, in no entity");
    t.call_no_entity = QStringLiteral("%1: no entity of the country file has the prefix %2");
    t.list_row_unusable = QStringLiteral("%1, line %2: %3");
    // Four fields need three TABs between them, hence the count in the text: a row with prefix,
    // name and latitude has two and is reported with this reason.
    t.list_row_fields = QStringLiteral(
        "a row holds a prefix, a name, a latitude and a longitude, separated by TABs; this one has "
        "fewer than three TABs.");
    t.list_row_latitude_side = QStringLiteral(
        "the latitude \"%1\" has no N or S. Write the degrees without a sign, followed by N or S, "
        "as in 33.87S.");
    t.list_row_latitude_number = QStringLiteral(
        "the latitude \"%1\" is not a number of degrees followed by N or S, as in 33.87S.");
    t.list_row_longitude_side = QStringLiteral(
        "the longitude \"%1\" has no E or W. Write the degrees without a sign, followed by E or W, "
        "as in 151.21E.");
    t.list_row_longitude_number = QStringLiteral(
        "the longitude \"%1\" is not a number of degrees followed by E or W, as in 151.21E.");
    // The limits follow from the locator grid, whose 18 fields of 20 degrees run east from 180 W.
    // 180 W gives (-180 + 180) / 20 = 0, the first field; 180 E would give 360 / 20 = 18, one past
    // the last, which is 17. Latitude 90 N falls off in the same way: (90 + 90) / 10 = 18. So 180
    // is allowed on the west side alone, and latitude stops short of 90.
    t.list_row_out_of_range = QStringLiteral(
        "the position lies outside the locator grid: latitude 0 to 89.99 N or S, longitude 0 to 180 W "
        "or 0 to below 180 E, written without a sign.");
    // The mnemonic is the o, a letter that no other menu text of this table uses: they take Q, M,
    // T, U, L, A and H.
    t.follow.menu = QStringLiteral("F&ollow");
    t.follow.off = QStringLiteral("Off");
    t.follow.wsjtx = QStringLiteral("WSJT-X (JTDX, MSHV)");
    t.follow.logger = QStringLiteral("Contest logger (N1MM, DXLog, not1mm)");
    t.follow.settings = QStringLiteral("Settings…");
    // The short name for the window's status line; the longer text with the program names in
    // brackets is for the menu.
    t.follow.logger_name = QStringLiteral("Logger");
    t.follow.dialog_title = QStringLiteral("Follow");
    t.follow.wsjtx_group = QStringLiteral("WSJT-X (its UDP server)");
    t.follow.logger_group = QStringLiteral("Contest logger (its broadcasts)");
    t.follow.port = QStringLiteral("Port");
    t.follow.group = QStringLiteral("Multicast group");
    t.follow.interface_name = QStringLiteral("Interface of the groups");
    // An empty group is a valid setting and not a missing one: it means listening on the loopback
    // address, which other computers cannot reach.
    t.follow.group_hint = QStringLiteral("Empty: this computer only (127.0.0.1). A group such as 239.255.0.1 is shared with other programs.");
    t.follow.bad_group = QStringLiteral("%1 is not a multicast group (224.0.0.0 to 239.255.255.255).");
    t.follow.bad_interface = QStringLiteral("%1 is not an interface name or an IPv4 address.");
    t.follow.listening = QStringLiteral("%1: listening on %2");
    // Filled with the program, the station and its age, the last being one of the "ago" texts
    // below: "WSJT-X: W1AW FN31, 12 s ago".
    t.follow.station = QStringLiteral("%1: %2, %3");
    // Adds a word to a text that is already complete, as no_country_file does with its bracket, so
    // %1 here is a phrase and not a bare value.
    t.follow.silent = QStringLiteral("%1, silent");
    t.follow.problem = QStringLiteral("%1: cannot listen on %2");
    t.follow.no_country_file = QStringLiteral("%1 (no country file to place the call)");
    t.follow.seconds_ago = QStringLiteral("%1 s ago");
    t.follow.minutes_ago = QStringLiteral("%1 min ago");
    t.follow.hours_ago = QStringLiteral("%1 h ago");
    t.follow.refused = QStringLiteral("Datagrams refused: %1");
    return t;
}

// Sets the same members as make_english(). The calling code fills the markers without knowing the
// language, so each number must mean the same in both tables; the numbers, not the places, decide,
// and a translation may put %2 before %1 where its grammar wants it.
LanguageTexts make_french()
{
    LanguageTexts t;
    t.link = make_french_link();
    t.quit = QStringLiteral("&Quitter");
    t.my_lists = QStringLiteral("&Mes Listes");
    t.time = QStringLiteral("&Heure");
    t.unit = QString::fromUtf8("&Unité");
    t.language = QStringLiteral("&Langue");
    t.azimuth_label = QStringLiteral("Azimut = (deg)");
    // The mnemonic sits on the p, which leaves the A to &Aide on the next line.
    t.about = QStringLiteral("A &propos de Quarbel");
    t.help = QStringLiteral("&Aide");
    t.save_error = QString::fromUtf8("Ne peut créer Quarbel.ini");
    t.file_open_error = QStringLiteral("Ne peut ouvrir le fichier");
    t.dde_busy = QStringLiteral(
        "Une conversation DDE est en cours ! SVP, fermez la conversation client avant de quitter !");
    t.other_copy_serves = QString::fromUtf8(
        "Une autre copie de %1 sert déjà l'azimut à %2. Cette copie fonctionne sans le serveur "
        "d'azimut.");
    t.converter_caption = QStringLiteral("Convertir Deg/Min/Sec => Decimal");
    t.converter_heading = QString::fromUtf8("Degrés   Min     Sec    msec");
    t.converter_result = QString::fromUtf8("Deg. décimaux");
    t.close_question = QStringLiteral("Votre locator est incorrect ! Voulez-vous vraiment fermer ?");
    t.convert_degrees = QString::fromUtf8("Convertir degrés");
    t.map = QStringLiteral("Carte");
    t.map_title = QStringLiteral("Carte – %1");
    t.map_save_as = QStringLiteral("Enregistrer sous…");
    t.map_print = QStringLiteral("Imprimer…");
    t.map_size = QStringLiteral("Taille");
    t.map_pointer = QStringLiteral("Azimut %1°   %2 km");
    t.map_pointer_miles = QStringLiteral("Azimut %1°   %2 mi");
    // Goes with the azimuth of the pointer line: a bearing of 47.5 reads 47,5 in French. It must
    // be a single character, as the member is a QChar.
    t.map_decimal_mark = u',';
    // O stands for ouest in the place where the English ring has W; the order is still north,
    // east, south, west.
    t.map_cardinals = QStringLiteral("NESO");
    t.map_antipode = QStringLiteral("antipode");
    t.map_short_path = QStringLiteral("Chemin court");
    t.map_long_path = QStringLiteral("Chemin long");
    t.map_heading = QStringLiteral("Cap du rotor");
    t.map_twilight = QStringLiteral("Crépuscule civil");
    t.map_night = QStringLiteral("Nuit");
    t.map_now = QStringLiteral("Maintenant");
    t.map_time_tip = QStringLiteral("La ligne grise à cette date et cette heure (UTC)");
    t.map_sun_times = QStringLiteral("%1\u00a0: lever %2, coucher %3 UTC (heure locale %4, %5)");
    t.map_sun_never_sets = QStringLiteral("%1\u00a0: le soleil ne se couche pas ce jour-là");
    t.map_sun_never_rises = QStringLiteral("%1\u00a0: le soleil ne se lève pas ce jour-là");
    t.print_module.missing = QStringLiteral("L'impression et l'export SVG ont besoin de %1, introuvable dans %2.");
    t.print_module.not_loaded = QStringLiteral("%1 n'a pas pu être chargé : %2");
    t.print_module.wrong_module = QStringLiteral("%1 n'est pas le module d'impression de cette version du programme.");
    t.about_author = QStringLiteral("Auteur : Norvo");
    t.help_window_caption = QStringLiteral("Quarbel - Aide");
    t.help_page_missing = QString::fromUtf8("La page d'aide %1 est introuvable.");
    t.link_not_opened = QString::fromUtf8("Le bureau n'a pas pu ouvrir cette adresse :\n%1\n"
                                          "Copiez-la dans un navigateur web.");
    t.about_version = QStringLiteral("Version %1 sur Qt %2");
    t.about_settings_in_program_folder = QStringLiteral("Fichier de réglages, dans le dossier du programme :");
    t.about_settings_in_user_folder = QStringLiteral("Fichier de réglages, dans votre dossier de configuration :");
    t.about_licence = QStringLiteral("Licence : GNU GPL, version 3 ou ultérieure");
    t.version_licence = QStringLiteral(
        "Licence : GNU GPL, version 3 ou ultérieure <https://www.gnu.org/licenses/gpl.html>.\n"
        "Ceci est un logiciel libre : vous pouvez le modifier et le redistribuer.\n"
        "Il n'y a AUCUNE GARANTIE, dans la mesure permise par la loi.\n");
    t.pivotrak_button = QStringLiteral("Poursuite (PIVOTRAK)");
    t.pivotrak_hint = QStringLiteral("Cliquez ici pour lancer le programme de pointage d'antenne PIVOTRAK");
    t.pivotrak_download = QString::fromUtf8("Si Pivotrak n'est pas installé, téléchargez-le depuis ce lien :");
    t.pivotrak_path = QStringLiteral("Chemin complet du programme Pivotrak.exe");
    t.pivotrak_running = QString::fromUtf8("Attention ! Pivotrak est déjà ouvert. Pour l'utiliser choisissez "
                                           "le serveur Quarbel dans son menu Serveur");
    t.pivotrak_start_failed = QString::fromUtf8("Une erreur est survenue à l'ouverture de Pivotrak.\n"
                                                "Veuillez vérifier que Pivotrak est dans le même dossier "
                                                "que Quarbel.");
    // The same 25 characters as in English, with other counts because the words differ: 6 letters
    // and 19 spaces here, 8 letters and 17 spaces for "distance".
    t.azimuth_title = QStringLiteral("azimut") + QString(19, u' ');
    t.range_title = QStringLiteral("distance") + QString(17, u' ');
    t.long_path_on = QStringLiteral("LP   actif");
    t.long_path_off = QStringLiteral("LP   inactif");
    t.north = QStringLiteral("N        latitude nord");
    t.south = QStringLiteral("S        latitude sud");
    t.east = QStringLiteral("E        longitude Est");
    // The letter stays W although the word is Ouest: it is the hemisphere letter that the settings
    // lines write and read in LONGITUDE=, unlike the O of map_cardinals, which is there to be read
    // on the map.
    t.west = QStringLiteral("W        longitude Ouest");
    t.local_prefix = QStringLiteral("QRA local = ");
    t.not_initialized = QString::fromUtf8("non initialisé");
    t.call_label = QStringLiteral("Indicatif");
    t.country_file_used = QStringLiteral("Fichier des pays : %1");
    t.country_file_missing = QString::fromUtf8("Pas de recherche d'indicatif sans fichier des pays. %1");
    t.country_file_unreadable =
        QString::fromUtf8("Pas de recherche d'indicatif : le fichier des pays est illisible. %1");
    t.country_file_reading = QString::fromUtf8(
        "Lecture du fichier des pays ; un indicatif tapé maintenant sera cherché dès qu'il sera lu.");
    t.call_not_a_call = QString::fromUtf8("« %1 » n'est pas un indicatif");
    t.call_maritime = QString::fromUtf8("%1 : mobile maritime, dans aucune entité");
    t.call_aeronautical = QString::fromUtf8("%1 : mobile aéronautique, dans aucune entité");
    t.call_no_entity = QString::fromUtf8("%1 : aucune entité du fichier des pays n'a le préfixe %2");
    t.list_row_unusable = QStringLiteral("%1, ligne %2 : %3");
    t.list_row_fields = QString::fromUtf8(
        "une ligne porte un préfixe, un nom, une latitude et une longitude, séparés par des "
        "tabulations ; celle-ci a moins de trois tabulations.");
    // The sample 33.87S keeps the decimal point and the letter as in the English text, because it
    // shows what to write in the row. The 89,99 further down is running French text and takes the
    // comma.
    t.list_row_latitude_side = QString::fromUtf8(
        "la latitude « %1 » n'a ni N ni S. Écrivez les degrés sans signe, suivis de N ou S, "
        "comme 33.87S.");
    t.list_row_latitude_number = QString::fromUtf8(
        "la latitude « %1 » n'est pas un nombre de degrés suivi de N ou S, comme 33.87S.");
    t.list_row_longitude_side = QString::fromUtf8(
        "la longitude « %1 » n'a ni E ni W. Écrivez les degrés sans signe, suivis de E ou W, "
        "comme 151.21E.");
    t.list_row_longitude_number = QString::fromUtf8(
        "la longitude « %1 » n'est pas un nombre de degrés suivi de E ou W, comme 151.21E.");
    t.list_row_out_of_range = QString::fromUtf8(
        "la position est hors de la grille des locators : latitude de 0 à 89,99 N ou S, longitude "
        "de 0 à 180 W ou de 0 à moins de 180 E, écrites sans signe.");
    t.follow.menu = QStringLiteral("S&uivre");
    t.follow.off = QString::fromUtf8("Arrêt");
    t.follow.wsjtx = QStringLiteral("WSJT-X (JTDX, MSHV)");
    t.follow.logger = QStringLiteral("Logiciel de concours (N1MM, DXLog, not1mm)");
    t.follow.settings = QString::fromUtf8("Réglages…");
    t.follow.logger_name = QStringLiteral("Logiciel de concours");
    t.follow.dialog_title = QStringLiteral("Suivre");
    t.follow.wsjtx_group = QStringLiteral("WSJT-X (son serveur UDP)");
    t.follow.logger_group = QStringLiteral("Logiciel de concours (ses diffusions)");
    t.follow.port = QStringLiteral("Port");
    t.follow.group = QStringLiteral("Groupe multicast");
    t.follow.interface_name = QStringLiteral("Interface des groupes");
    t.follow.group_hint = QString::fromUtf8("Vide : cet ordinateur seul (127.0.0.1). Un groupe comme 239.255.0.1 est partagé avec d'autres programmes.");
    t.follow.bad_group = QString::fromUtf8("%1 n'est pas un groupe multicast (224.0.0.0 à 239.255.255.255).");
    t.follow.bad_interface = QString::fromUtf8("%1 n'est ni un nom d'interface ni une adresse IPv4.");
    t.follow.listening = QString::fromUtf8("%1 : écoute sur %2");
    t.follow.station = QString::fromUtf8("%1 : %2, %3");
    t.follow.silent = QStringLiteral("%1, muet");
    t.follow.problem = QString::fromUtf8("%1 : écoute impossible sur %2");
    t.follow.no_country_file = QString::fromUtf8("%1 (pas de fichier des pays pour placer l'indicatif)");
    // French puts its words before the number and English puts "ago" after it. The whole phrase is
    // therefore one text with a marker; gluing a number to a translated word would not work for
    // both.
    t.follow.seconds_ago = QStringLiteral("il y a %1 s");
    t.follow.minutes_ago = QStringLiteral("il y a %1 min");
    t.follow.hours_ago = QStringLiteral("il y a %1 h");
    t.follow.refused = QString::fromUtf8("Datagrammes refusés : %1");
    return t;
}

} // namespace

// A function static is set up on the first call, and the language guarantees that this happens
// once even when threads meet here. Callers get a reference to a const object that lasts until the
// program ends, so they may keep it and must not expect it to change.
const LanguageTexts &english_texts()
{
    static const LanguageTexts texts = make_english();
    return texts;
}

const LanguageTexts &french_texts()
{
    static const LanguageTexts texts = make_french();
    return texts;
}

// French is the one value tested; whatever else arrives gets English, so a third language would
// show English until it has a case here. The result is tied to the language passed in: after a
// switch, a reference taken earlier still points to the old table, and the caller has to ask
// again.
const LanguageTexts &language_texts(Language language)
{
    return language == Language::French ? french_texts() : english_texts();
}

// The first call builds the whole English table, not the link part alone, since that part lives
// inside it.
const LinkTexts &english_link_texts()
{
    return english_texts().link;
}

const LinkTexts &french_link_texts()
{
    return french_texts().link;
}

// Goes through language_texts(), so the choice of language and its fallback to English are decided
// in one place for both kinds of table.
const LinkTexts &link_texts(Language language)
{
    return language_texts(language).link;
}

} // namespace quarbel
