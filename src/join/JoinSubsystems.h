// Joins the libraries that call out to one another through hooks (the level
// loader, the entities, the models, the graphics server, the screens), so
// each library stays apart. The program runs it first; in-process tests of
// the whole program run it too.
#pragma once

void JoinSubsystems();
