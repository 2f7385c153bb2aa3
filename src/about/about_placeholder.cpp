// replaced when this layer lands
