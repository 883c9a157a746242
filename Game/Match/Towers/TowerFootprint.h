#pragma once

class CBaseTower;
struct STowerFootprint;

// What the map's placement test reads of a tower where it stands: its placement shape and the ground it may
// stand on, from its properties as defined (modifiers left out). Both devices test a placement with it.
STowerFootprint FootprintOf(const CBaseTower &tower);
