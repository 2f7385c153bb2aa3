// replaced by the page loader sources
