// The one set of each window's controls.
#include "catalogue/MainWindowControls.h"

TMainFormControls MainFormControls;
TFavouritesFormControls FavouritesFormControls;
