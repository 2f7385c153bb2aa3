// replaced by the fax decoder and page record sources
