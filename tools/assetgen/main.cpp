// assetgen: regenerates every generated asset of the game.
//
//   assetgen <assets folder> [<contact sheet folder>]
//
// Same input, same bytes: nothing depends on the clock, the locale or random sources.

#include <cstdio>
#include <string>

#include "Audio.h"
#include "Backgrounds.h"
#include "Contact.h"
#include "Fonts.h"
#include "Foreground.h"
#include "Launch.h"
#include "Mask.h"
#include "MenuArt.h"
#include "Output.h"
#include "StoreArt.h"
#include "Texts.h"
#include "Tiled.h"
#include "Tiles.h"

using namespace assetgen;

// Walks the themes once, rendering and writing each tile sheet with the files that go with it,
// then writes the output that needs no theme. The collision mask is computed from the SD sheet
// already in memory, so that sheet has to be rendered first. Contact sheets are made in the same
// loop when a second folder is given. A wrong argument count exits with 2, and a problem reported
// by either Output exits with 1.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <assets folder> [<contact sheet folder>]\n", argv[0]);
        return 2;
    }
    Output out(argv[1]);
    const std::string contactDir = argc == 3 ? argv[2] : "";
    Output contact(contactDir);

    for (Theme t : kThemes) {
        const std::string name = themeName(t);
        const Rgba sd = renderTileSheet(t, 1);
        out.png("Graphics/SD/" + name + "SpriteSheet.png", sd);
        out.png("Graphics/HD/" + name + "SpriteSheet.png", renderTileSheet(t, 2));
        // The mask is made from the SD sheet and serves both resolutions.
        const std::string mask = maskFromSheet(sd);
        out.text("Graphics/SD/" + name + "Collision.cdt", mask);
        out.text("Graphics/HD/" + name + "Collision.cdt", mask);
        writeFonts(out, t);
        writeForeground(out, t);
        writeMenuArt(out, t);
        if (!contactDir.empty()) contact.png(name + "Menu.png", contactMenu(t));
        if (!contactDir.empty()) {
            contact.png(name + "Tiles.png", contactTiles(t));
            {
                // The call takes these three arguments, but only the returned picture is used
                // here.
                std::vector<Frame> frames;
                int w = 0, h = 0;
                contact.png(name + "Foreground.png", renderForeground(t, 2, frames, w, h));
            }
            contact.png(name + "Scene.png", contactScene(t, false));
            if (t == Theme::Doodle || t == Theme::Retro)
                contact.png(name + "Scene2.png", contactScene(t, true));
        }
    }
    writeLaunchArt(out);
    writeBackdrops(out, contact);
    writeTexts(out);
    writeStore(out);
    writeTiled(out);
    writeSounds(out);
    writeMusic(out);
    // Checked once at the end: a failed write does not stop the steps after it, it only changes
    // the exit code.
    if (!out.ok() || !contact.ok()) return 1;
    return 0;
}
