// Import of projects of the older card-file format: a .notel project file and one .ntl card
// file per card in its folder (both INI files), with the cards' texts in "Text Files".
#pragma once

#include <QByteArray>
#include <QString>

// Asks for the project file and imports it into the open project, which the caller has reset.
// A cancelled requester imports nothing. The caller repaints the workspace.
void ImportLegacyProject();

// Imports the project file at `path` into the open, reset project: its workspace settings and
// theme (loaded), every card of its folder as a notel, the links between cards resolved by
// title. The project stays without a file name.
void ImportLegacyProjectFile(const QString& path);

// A text file's bytes as text: UTF-8 when they are valid UTF-8 (a leading mark dropped),
// Latin-1 otherwise.
QString DecodeTextFile(const QByteArray& bytes);

// A card's text file as content: UTF-8 when the bytes are valid UTF-8 (a leading mark
// dropped), Latin-1 otherwise; every line (ended by CR, LF or CR LF, or by the end of the
// text) followed by CR LF.
QString LegacyTextContent(const QByteArray& bytes);
