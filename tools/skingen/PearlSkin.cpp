#include "SkinModel.h"
SkinSpec MakePearlSkin() { SkinSpec s = MakeGraphiteSkin(); s.folder = "pearl"; return s; }
