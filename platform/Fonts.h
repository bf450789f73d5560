#pragma once
// Faces the program draws with but does not ship. A face is used when it is
// installed under its own name; otherwise a listed stand-in takes its place,
// with what it needs to sit where the named face would.
#include <QChar>
#include <QFont>
#include <QString>
#include <QStringList>

struct FaceMatch {
    QFont font;              // family and weight to draw with; the caller sets the size
    bool installed = false;  // the named face itself is installed
    bool standIn = false;    // a listed stand-in replaces the missing face

    // Where a stand-in's glyphs go inside the named face's character cell,
    // both as fractions of the cell height: its em height, and how far below
    // the top of the cell its own cell starts. 1 and 0 for the face itself.
    qreal emPerCell = 1.0;
    qreal topInCell = 0.0;

    // What to draw for a blank position. The segment faces have a blank as
    // wide as a digit; the stand-in's space is narrow and its "!" is that blank.
    QChar blank = u' ';
};

// The named face or its stand-in; unknown missing faces come back as a plain
// QFont of that family (Qt then falls back on its own).
// Looked up once per name per process.
FaceMatch matchFace(const QString &faceName);

// Shorthand: the font of matchFace().
QFont faceFont(const QString &faceName);

// True when an installed face carries exactly this name (case aside) among
// its family names, in whatever language, whatever the locale.
bool faceInstalled(const QString &faceName);

// Every family name (each language's) of the installed faces that carry
// `family` among theirs; empty when none does.
QStringList faceNames(const QString &family);

// The face of the program's menus, boxes and Qt's own dialogs: the Japanese
// system face (or its stand-in) at the size of `systemFont`, the same in every
// locale. Under a Japanese locale the font system's default is a monospaced
// Japanese face ("1 0 0 %" in a menu); elsewhere a Latin face without kana.
// `systemFont` itself when neither face is installed.
QFont programFont(const QFont &systemFont);
