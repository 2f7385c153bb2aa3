// replaced by the book listing sources
