#pragma once
// The hands' and the heart's segments of the figure-toy demo: a stand-in
// baby on the floor is picked up, carried and put down, held by the
// player's two hands; then the heart is started with two names and sent
// away with a click on its button.

class FigureToyDemoScene;

// Where the heart is started.
constexpr int cFigureToyDemoHartX = 240;
constexpr int cFigureToyDemoHartY = 120;

void AddHandHartSegments(FigureToyDemoScene& scene);
