-- Starts, draws one frame and quits: the peer figure for the runner's own start-up.
local drawn = false
function love.draw()
  love.graphics.rectangle("fill", 10, 10, 100, 100)
  drawn = true
end
function love.update()
  if drawn then love.event.quit() end
end
