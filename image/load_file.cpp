#include "image/load_file.h"

Picture CurrentPicture;
BOOL DesktopMode = FALSE;
