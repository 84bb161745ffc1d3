/*
 * Hands the ending screens and the credits to the Output as six text files under fixed names. The
 * texts are raw string literals, so their line breaks and blank lines reach the files exactly as
 * typed here. writeTexts pairs them with their file names and changes nothing on the way, so an
 * edit to the wording or spacing happens in the constants.
 */
#include "Texts.h"

namespace assetgen {

namespace {

// Lines stay short: the endings scroll in the game font and the credits in the menu font at
// half size, across a window as narrow as 480 points.

const char* kEnding1 = R"(Novice no more!

You rolled through every
level of the first pack.

Spikes dodged, stars caught,
signs read at full speed.

The Wise pack is open now.
It does not go easy on you.

Tap to go back to the menu.
)";

// The text begins right after the opening parenthesis, which keeps a blank line from appearing
// above the heading; the closing one stands on its own line, so the file ends with a newline.
const char* kEnding2 = R"(Wise, and then some.

The last level of the Wise
pack is behind you.

Few balls have rolled
this far. Yours did.

Thank you for playing
Rollvex 3!

Tap to go back to the menu.
)";

const char* kEndingMarathon1 = R"(What a run!

Three long levels,
no rest, no shortcuts.

Your ball is tired.
You are not.

Try again for more stars,
or take a well-earned break.

Tap to go back to the menu.
)";

const char* kEndingOriginals1 = R"(The Beginning is done.

Sixty levels rolled,
and the ball knows the way.

The Evolution pack waits:
new tricks, faster turns.

Tap to go back to the menu.
)";

const char* kEndingOriginals2 = R"(Evolution complete!

Every Original level,
every turn and every jump.

You have seen it all.
Now chase the perfect score.

Thank you for playing!

Tap to go back to the menu.
)";

// Blank lines are the layout here: two of them set off a section, one separates the entries inside
// it.
const char* kCredits = R"(ROLLVEX 3


Made by
the Rollvex 3 team


Game code, levels,
art, sound and music
made with our own tools


Fonts

Leckerli One
by Gesine Todt
SIL Open Font License 1.1

Jura
by Daniel Johnson
and Alexei Vanyashin
SIL Open Font License 1.1

Klee One
by The Klee Project Authors
SIL Open Font License 1.1

DotGothic16
by The DotGothic16
Project Authors
SIL Open Font License 1.1


Libraries

SDL2, SDL2_image, SDL2_mixer
zlib License

TinyXML-2
zlib License

zlib
zlib License

libpng
libpng License

libcurl
curl License


Tools

cairo
LGPL 2.1 / MPL 1.1

FreeType
FreeType License

LAME
LGPL 2

mpg123
LGPL 2.1

GoogleTest
BSD 3-Clause License


Thank you for playing!
)";

}  // namespace

// The calls share no state, so their order does not affect the contents. A new text needs its own
// constant and a line here.
void writeTexts(Output& out) {
    out.text("Ending1.txt", kEnding1);
    out.text("Ending2.txt", kEnding2);
    out.text("EndingMarathon1.txt", kEndingMarathon1);
    out.text("EndingOriginals1.txt", kEndingOriginals1);
    out.text("EndingOriginals2.txt", kEndingOriginals2);
    out.text("Credits.txt", kCredits);
}

}  // namespace assetgen
