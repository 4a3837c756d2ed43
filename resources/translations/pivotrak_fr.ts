<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Pivotrak</name>
    <message>
        <source>Turns the antenna rotator to the azimuth Quarbel gives.</source>
        <translation>Tourne le rotor d&apos;antenne vers l&apos;azimut donné par Quarbel.</translation>
    </message>
    <message>
        <source>Displays this help.</source>
        <translation>Affiche cette aide.</translation>
    </message>
    <message>
        <source>Displays the version.</source>
        <translation>Affiche la version.</translation>
    </message>
    <message>
        <source>Licence: GNU GPL, version 3 or later &lt;https://www.gnu.org/licenses/gpl.html&gt;.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</source>
        <translation>Licence : GNU GPL, version 3 ou ultérieure &lt;https://www.gnu.org/licenses/gpl.html&gt;.
Ceci est un logiciel libre : vous pouvez le modifier et le redistribuer.
Il n&apos;y a AUCUNE GARANTIE, dans la mesure permise par la loi.
</translation>
    </message>
</context>
<context>
    <name>quarbel::PivotrakWindow</name>
    <message>
        <source>&amp;Server</source>
        <translation>&amp;Serveur</translation>
    </message>
    <message>
        <source>&amp;Rotator</source>
        <translation>&amp;Rotor</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>&amp;Réglages…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Serveur&#xa0;:</translation>
    </message>
    <message>
        <source>Target:</source>
        <translation>Cible&#xa0;:</translation>
    </message>
    <message>
        <source>Rotator:</source>
        <translation>Rotor&#xa0;:</translation>
    </message>
    <message>
        <source>Link:</source>
        <translation>Liaison&#xa0;:</translation>
    </message>
    <message>
        <source>State:</source>
        <translation>État&#xa0;:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Park</source>
        <translation>Parquer</translation>
    </message>
    <message>
        <source>none yet</source>
        <translation>aucune pour l&apos;instant</translation>
    </message>
    <message>
        <source>No server is running</source>
        <translation>Aucun serveur ne tourne</translation>
    </message>
    <message>
        <source>not read yet</source>
        <translation>pas encore lue</translation>
    </message>
    <message>
        <source>not reported by this link</source>
        <translation>non transmise par cette liaison</translation>
    </message>
    <message>
        <source>none (pick one in the Server menu)</source>
        <translation>aucun (choisissez-en un dans le menu Serveur)</translation>
    </message>
    <message>
        <source>not followed</source>
        <translation>non suivi</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>non connecté</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>connexion</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>connecté</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>moving</source>
        <translation>en mouvement</translation>
    </message>
    <message>
        <source>sending</source>
        <translation>envoi</translation>
    </message>
    <message>
        <source>error: %1</source>
        <translation>erreur&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1, last read %2</source>
        <translation>%1, lue à %2</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Pivotrak &amp;Help</source>
        <translation>&amp;Aide de Pivotrak</translation>
    </message>
    <message>
        <source>&amp;About Pivotrak</source>
        <translation>À &amp;propos de Pivotrak</translation>
    </message>
    <message>
        <source>About Pivotrak</source>
        <translation>À propos de Pivotrak</translation>
    </message>
    <message>
        <source>Turns the antenna rotator to the azimuth Quarbel gives, through Hamlib or a rotator program&apos;s UDP port.</source>
        <translation>Tourne le rotor d&apos;antenne vers l&apos;azimut donné par Quarbel, par Hamlib ou par le port UDP d&apos;un programme de rotor.</translation>
    </message>
    <message>
        <source>Part of Quarbel. Help: F1.</source>
        <translation>Fait partie de Quarbel. Aide&#xa0;: F1.</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Follows the server&apos;s azimuth again</source>
        <translation>Suit de nouveau l&apos;azimut du serveur</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>arrêté</translation>
    </message>
    <message>
        <source>parking</source>
        <translation>en cours de parcage</translation>
    </message>
    <message>
        <source>parked</source>
        <translation>parqué</translation>
    </message>
    <message>
        <source>Turned by:</source>
        <translation>Tourné par&#xa0;:</translation>
    </message>
    <message>
        <source>N1MM logger at %1</source>
        <translation>logiciel N1MM à %1</translation>
    </message>
    <message>
        <source>PstRotator client at %1</source>
        <translation>client PstRotator à %1</translation>
    </message>
    <message>
        <source>%1 (stop)</source>
        <translation>%1 (arrêt)</translation>
    </message>
    <message>
        <source>%1 (stop refused: the link cannot stop)</source>
        <translation>%1 (arrêt refusé&#xa0;: la liaison ne sait pas arrêter)</translation>
    </message>
    <message>
        <source>%1 (park)</source>
        <translation>%1 (parcage)</translation>
    </message>
    <message>
        <source>%1 (park refused: the link cannot park)</source>
        <translation>%1 (parcage refusé&#xa0;: la liaison ne sait pas parquer)</translation>
    </message>
    <message>
        <source>off</source>
        <translation>coupé</translation>
    </message>
    <message>
        <source>Datagrams refused as malformed or larger than %1 bytes: N1MM %2, PstRotator %3.</source>
        <translation>Datagrammes refusés, mal formés ou de plus de %1 octets&#xa0;: N1MM %2, PstRotator %3.</translation>
    </message>
    <message>
        <source>Turning:</source>
        <translation>Rotation&#xa0;:</translation>
    </message>
    <message>
        <source>Turn now</source>
        <translation>Tourner</translation>
    </message>
    <message>
        <source>offset %1, dead band %2, settle %3 s</source>
        <translation>décalage %1, zone morte %2, stabilisation %3 s</translation>
    </message>
    <message>
        <source>%1 (settling)</source>
        <translation>%1 (en stabilisation)</translation>
    </message>
    <message>
        <source>%1 (less than %2 from %3: not sent)</source>
        <translation>%1 (à moins de %2 de %3&#xa0;: non envoyée)</translation>
    </message>
    <message>
        <source>Licence: GNU GPL, version 3 or later</source>
        <translation>Licence : GNU GPL, version 3 ou ultérieure</translation>
    </message>
    <message>
        <source>Pivotrak - Help</source>
        <translation>Pivotrak - Aide</translation>
    </message>
    <message>
        <source>The help page %1 was not found.</source>
        <translation>La page d&apos;aide %1 est introuvable.</translation>
    </message>
</context>
<context>
    <name>quarbel::RotatorLink</name>
    <message>
        <source>No serial device is set for the rotator.</source>
        <translation>Aucun port série n&apos;est choisi pour le rotor.</translation>
    </message>
    <message>
        <source>The serial device %1 does not exist.</source>
        <translation>Le port série %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The serial device %1 is busy: process %2 uses it.</source>
        <translation>Le port série %1 est occupé&#xa0;: le processus %2 l&apos;utilise.</translation>
    </message>
    <message>
        <source>The serial device %1 is busy: another program holds it.</source>
        <translation>Le port série %1 est occupé&#xa0;: un autre programme le tient.</translation>
    </message>
    <message>
        <source>The serial device %1 cannot be opened: %2.</source>
        <translation>Le port série %1 ne peut pas être ouvert&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Hamlib knows no rotator model %1.</source>
        <translation>Hamlib ne connaît aucun modèle de rotor %1.</translation>
    </message>
    <message>
        <source>No host:port is set for the rotator.</source>
        <translation>Aucun hôte:port n&apos;est choisi pour le rotor.</translation>
    </message>
    <message>
        <source>Hamlib cannot set up rotator model %1.</source>
        <translation>Hamlib ne peut pas préparer le modèle de rotor %1.</translation>
    </message>
    <message>
        <source>Cannot reach the rotator at %1: %2.</source>
        <translation>Impossible de joindre le rotor à %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Cannot open the rotator on %1: %2.</source>
        <translation>Impossible d&apos;ouvrir le rotor sur %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Cannot open the rotator: %1.</source>
        <translation>Impossible d&apos;ouvrir le rotor&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The rotator reports no number as its position.</source>
        <translation>Le rotor ne donne aucun nombre pour sa position.</translation>
    </message>
    <message>
        <source>The rotator reports %1°, outside its range of %2° to %3°.</source>
        <translation>Le rotor indique %1°, hors de sa plage de %2° à %3°.</translation>
    </message>
    <message>
        <source>The rotator does not answer: %1.</source>
        <translation>Le rotor ne répond pas&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Hamlib model %1</source>
        <translation>Modèle Hamlib %1</translation>
    </message>
    <message>
        <source>The rotator cannot turn to %1°: its range is %2° to %3°.</source>
        <translation>Le rotor ne peut pas tourner vers %1°&#xa0;: sa plage va de %2° à %3°.</translation>
    </message>
    <message>
        <source>The rotator&apos;s answer %1 is not %2.</source>
        <translation>La réponse %1 du rotor n&apos;est pas %2.</translation>
    </message>
    <message>
        <source>Give the rotator&apos;s address as host:port, such as 127.0.0.1:4533.</source>
        <translation>Donnez l&apos;adresse du rotor sous la forme hôte:port, par exemple 127.0.0.1:4533.</translation>
    </message>
    <message>
        <source>The rotator refused to describe itself: %1.</source>
        <translation>Le rotor a refusé de se décrire&#xa0;: %1.</translation>
    </message>
    <message>
        <source>its range</source>
        <translation>sa plage</translation>
    </message>
    <message>
        <source>The rotator gives no range of azimuths it can turn to.</source>
        <translation>Le rotor ne donne aucune plage d&apos;azimuts vers lesquels il peut tourner.</translation>
    </message>
    <message>
        <source>The rotator does not answer: it closed the connection.</source>
        <translation>Le rotor ne répond pas&#xa0;: il a fermé la connexion.</translation>
    </message>
    <message>
        <source>The rotator does not answer: no reply within %1 s.</source>
        <translation>Le rotor ne répond pas&#xa0;: pas de réponse en %1 s.</translation>
    </message>
    <message>
        <source>The rotator&apos;s description of itself does not end.</source>
        <translation>La description que le rotor donne de lui-même ne finit pas.</translation>
    </message>
    <message>
        <source>a position</source>
        <translation>une position</translation>
    </message>
    <message>
        <source>The rotator refused to report its position: %1.</source>
        <translation>Le rotor a refusé de donner sa position&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The rotator refused to %1: %2.</source>
        <translation>Le rotor a refusé de %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>a status</source>
        <translation>un état</translation>
    </message>
    <message>
        <source>turn to %1°</source>
        <translation>tourner vers %1°</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>s&apos;arrêter</translation>
    </message>
    <message>
        <source>park</source>
        <translation>se parquer</translation>
    </message>
    <message>
        <source>No host is set for the rotator program.</source>
        <translation>Aucun hôte n&apos;est choisi pour le programme de rotor.</translation>
    </message>
    <message>
        <source>Unknown host &quot;%1&quot;: %2</source>
        <translation>Hôte « %1 » inconnu&#xa0;: %2</translation>
    </message>
    <message>
        <source>PstRotator UDP to %1</source>
        <translation>PstRotator UDP vers %1</translation>
    </message>
    <message>
        <source>N1MM rotor UDP to %1</source>
        <translation>Rotor N1MM UDP vers %1</translation>
    </message>
    <message>
        <source>The host %1 cannot be reached: %2.</source>
        <translation>L&apos;hôte %1 est injoignable&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Cannot send to %1: %2.</source>
        <translation>Impossible d&apos;envoyer à %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>No rotator program receives at %1 (the host refused the datagram).</source>
        <translation>Aucun programme de rotor ne reçoit à %1 (l&apos;hôte a refusé le datagramme).</translation>
    </message>
    <message>
        <source>Cannot send to %1: %2</source>
        <translation>Impossible d&apos;envoyer à %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <extracomment>%1 the rotator model, %2 its serial device or host:port</extracomment>
        <translation>%1 sur %2</translation>
    </message>
</context>
<context>
    <name>quarbel::RotorListener</name>
    <message>
        <source>N1MM rotor</source>
        <translation>rotor N1MM</translation>
    </message>
    <message>
        <source>PstRotator</source>
        <translation>PstRotator</translation>
    </message>
    <message>
        <source>Cannot listen for %1 datagrams: &quot;%2&quot; is no IP address.</source>
        <translation>Impossible d&apos;écouter les datagrammes %1&#xa0;: «&#xa0;%2&#xa0;» n&apos;est pas une adresse IP.</translation>
    </message>
    <message>
        <source>Cannot listen for %1 datagrams on %2 port %3: %4.</source>
        <translation>Impossible d&apos;écouter les datagrammes %1 sur %2 port %3&#xa0;: %4.</translation>
    </message>
</context>
<context>
    <name>quarbel::SettingsDialog</name>
    <message>
        <source>Rotator link</source>
        <translation>Liaison au rotor</translation>
    </message>
    <message>
        <source>PstRotator UDP</source>
        <translation>PstRotator UDP</translation>
    </message>
    <message>
        <source>N1MM rotor UDP</source>
        <translation>Rotor N1MM UDP</translation>
    </message>
    <message>
        <source>Loading Hamlib&apos;s models…</source>
        <translation>Chargement des modèles de Hamlib…</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port&#xa0;:</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Modèle&#xa0;:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Vitesse&#xa0;:</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>Hôte&#xa0;:</translation>
    </message>
    <message>
        <source>Rotor name:</source>
        <translation>Nom du rotor&#xa0;:</translation>
    </message>
    <message>
        <source>Link:</source>
        <translation>Liaison&#xa0;:</translation>
    </message>
    <message>
        <source>Model %1, unknown to Hamlib</source>
        <translation>Modèle %1, inconnu de Hamlib</translation>
    </message>
    <message>
        <source>Host:port:</source>
        <translation>Hôte:port&#xa0;:</translation>
    </message>
    <message>
        <source>Serial device:</source>
        <translation>Port série&#xa0;:</translation>
    </message>
    <message>
        <source>Hamlib&apos;s model list is still loading.</source>
        <translation>La liste des modèles de Hamlib se charge encore.</translation>
    </message>
    <message>
        <source>Hamlib knows no rotator model %1; pick one from the list.</source>
        <translation>Hamlib ne connaît aucun modèle de rotor %1 ; choisissez-en un dans la liste.</translation>
    </message>
    <message>
        <source>Give the rotator&apos;s address as host:port, such as 127.0.0.1:4533.</source>
        <translation>Donnez l&apos;adresse du rotor sous la forme hôte:port, par exemple 127.0.0.1:4533.</translation>
    </message>
    <message>
        <source>Give the rotator&apos;s serial device, such as /dev/ttyUSB0.</source>
        <translation>Donnez le port série du rotor, par exemple /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>Give the host of the rotator program, such as 127.0.0.1.</source>
        <translation>Donnez l&apos;hôte du programme de rotor, par exemple 127.0.0.1.</translation>
    </message>
    <message>
        <source>Commands from other programs</source>
        <translation>Commandes d&apos;autres programmes</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Answers to port</source>
        <translation>Réponses au port</translation>
    </message>
    <message>
        <source>N1MM rotor datagrams</source>
        <translation>Datagrammes de rotor N1MM</translation>
    </message>
    <message>
        <source>PstRotator datagrams</source>
        <translation>Datagrammes PstRotator</translation>
    </message>
    <message>
        <source>The address to listen on: 127.0.0.1 for programs on this computer, 0.0.0.0 for every network.</source>
        <translation>L&apos;adresse d&apos;écoute&#xa0;: 127.0.0.1 pour les programmes de cet ordinateur, 0.0.0.0 pour tous les réseaux.</translation>
    </message>
    <message>
        <source>Give the address to listen on as an IP address, such as 127.0.0.1 (0.0.0.0 for every network).</source>
        <translation>Donnez l&apos;adresse d&apos;écoute sous forme d&apos;adresse IP, par exemple 127.0.0.1 (0.0.0.0 pour tous les réseaux).</translation>
    </message>
    <message>
        <source>The link sends to the port Pivotrak listens on: it would take its own datagrams for commands. Give one of them another port.</source>
        <translation>La liaison envoie vers le port qu&apos;écoute Pivotrak&#xa0;: il prendrait ses propres datagrammes pour des commandes. Donnez un autre port à l&apos;un des deux.</translation>
    </message>
    <message>
        <source>Turning</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>A new target turns the rotator once it has held this long; Enter or &quot;Turn now&quot; sends it at once.</source>
        <translation>Une nouvelle cible fait tourner le rotor quand elle est restée la même ce temps-là ; Entrée ou « Tourner » l&apos;envoie aussitôt.</translation>
    </message>
    <message>
        <source>The antenna&apos;s bearing when the rotator reads 0°.</source>
        <translation>La direction de l&apos;antenne quand le rotor indique 0°.</translation>
    </message>
    <message>
        <source>A target less than this far from the last one sent does not turn the rotator.</source>
        <translation>Une cible à moins de cet écart de la dernière envoyée ne fait pas tourner le rotor.</translation>
    </message>
    <message>
        <source>Settle time:</source>
        <translation>Temps de stabilisation&#xa0;:</translation>
    </message>
    <message>
        <source>Antenna offset:</source>
        <translation>Décalage de l&apos;antenne&#xa0;:</translation>
    </message>
    <message>
        <source>Dead band:</source>
        <translation>Zone morte&#xa0;:</translation>
    </message>
</context>
</TS>
