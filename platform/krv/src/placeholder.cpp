// replaced by the stand-in sources
